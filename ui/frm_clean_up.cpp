#include "ui/frm_clean_up.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "core/lenient_number.h"
#include "document/clean_up.h"
#include "ui/control_styles.h"
#include "ui/twips.h"

namespace cantrel {

namespace {

// The second option's caption leaves two gaps that the number boxes fill, so
// the numbers read inside the sentence.
constexpr char kAddEmptyCaption[] =
    "Add Empty Line after            s. with slack of at least          s.";

template <typename Control>
Control* Make(QWidget& owner, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(&owner);
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(WindowFont(8.25, false));
    PlaceInTwips(*control, left, top, width, height);
    return control;
}

}  // namespace

FrmCleanUp::FrmCleanUp(QWidget* owner, std::u16string& lyricsText)
    : QDialog(owner), lyricsText_(lyricsText) {
    setObjectName(QStringLiteral("frmCleanUp"));
    setWindowTitle(QStringLiteral("Clean Up..."));
    MakeFixedToolWindow(*this, 4800, 1335, true);
    setModal(true);

    opt0_ = Make<QRadioButton>(*this, "opt(0)", 60, 120, 4695, 315);
    opt0_->setText(QStringLiteral("Remove Non-tagged Lines"));
    opt0_->setChecked(true);
    opt1_ = Make<QRadioButton>(*this, "opt(1)", 60, 540, 4695, 315);
    opt1_->setText(QString::fromLatin1(kAddEmptyCaption));
    auto* group = new QButtonGroup(this);
    group->addButton(opt0_, 0);
    group->addButton(opt1_, 1);

    // Created after the option so they lie on top of its caption's gaps.
    txtSec1_ = Make<QLineEdit>(*this, "txtSec1", 1920, 540, 375, 285);
    txtSec1_->setText(QStringLiteral("5.0"));
    txtSec2_ = Make<QLineEdit>(*this, "txtSec2", 4080, 540, 315, 285);
    txtSec2_->setText(QStringLiteral("1.0"));
    FitCaptionAroundBoxes();

    cmdCancel_ = Make<QPushButton>(*this, "cmdCancel", 2820, 960, 915, 315);
    cmdCancel_->setText(QStringLiteral("&Cancel"));
    cmdCancel_->setAutoDefault(false);
    command1_ = Make<QPushButton>(*this, "Command1", 3840, 960, 915, 315);
    command1_->setText(QStringLiteral("&Apply"));
    command1_->setDefault(true);

    connect(command1_, &QPushButton::clicked, this, &FrmCleanUp::Command1_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &FrmCleanUp::cmdCancel_Click);
}

void FrmCleanUp::FitCaptionAroundBoxes() {
    // The gaps are sized for Tahoma. A wider fallback font would push the
    // words under the boxes, so its letters are set a little closer until the
    // words before the second box end in front of it.
    QStyleOptionButton option;
    option.initFrom(opt1_);
    option.text = opt1_->text();
    const int textStart =
        opt1_->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, opt1_).left();
    const QString beforeSecondBox =
        opt1_->text().left(opt1_->text().indexOf(QStringLiteral("at least")) + 8);
    const double available = txtSec2_->x() - opt1_->x() - textStart - 2;
    QFont font = opt1_->font();
    const double needed = QFontMetricsF(font).horizontalAdvance(beforeSecondBox);
    if (needed > available && needed > 0) {
        font.setLetterSpacing(QFont::PercentageSpacing, 100.0 * available / needed);
        opt1_->setFont(font);
    }
}

void FrmCleanUp::showEvent(QShowEvent* event) {
    CenterWindow(*this, parentWidget());
    QDialog::showEvent(event);
}

void FrmCleanUp::Command1_Click() {
    if (opt0_->isChecked()) {
        RemoveUntaggedLines(lyricsText_);
    } else {
        AddEmptyLines(lyricsText_, ReadLenientNumber(txtSec1_->text().toStdU16String()),
                      ReadLenientNumber(txtSec2_->text().toStdU16String()));
    }
    accept();
}

void FrmCleanUp::cmdCancel_Click() {
    reject();
}

}  // namespace cantrel
