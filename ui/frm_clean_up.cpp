#include "ui/frm_clean_up.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

#include "core/lenient_number.h"
#include "document/clean_up.h"
#include "ui/control_styles.h"
#include "ui/twips.h"

namespace cantrel {

namespace {

// The second option reads as one sentence with the two numbers inside it:
// "Add Empty Line after [5.0] s. with slack of at least [1.0] s.". Its words
// are laid out around the boxes by the width of the font they are shown in.
constexpr char kAddEmptyCaption[] =
    "Add Empty Line after            s. with slack of at least          s.";
constexpr char kBeforeFirstBox[] = "Add Empty Line after";
constexpr char kBetweenBoxes[] = "s. with slack of at least";
constexpr char kAfterSecondBox[] = "s.";
// A box shows at least this many characters of its number.
constexpr int kCharactersShown = 6;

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
    opt1_->setText(QString::fromLatin1(kBeforeFirstBox));
    opt1_->setAccessibleName(QString::fromLatin1(kAddEmptyCaption));
    auto* group = new QButtonGroup(this);
    group->addButton(opt0_, 0);
    group->addButton(opt1_, 1);

    txtSec1_ = Make<QLineEdit>(*this, "txtSec1", 1920, 540, 375, 285);
    txtSec1_->setText(QStringLiteral("5.0"));
    txtSec2_ = Make<QLineEdit>(*this, "txtSec2", 4080, 540, 315, 285);
    txtSec2_->setText(QStringLiteral("1.0"));
    slackWords_ = Make<QLabel>(*this, "lblSlack", 2340, 540, 1700, 315);
    slackWords_->setText(QString::fromLatin1(kBetweenBoxes));
    lastWord_ = Make<QLabel>(*this, "lblSeconds", 4410, 540, 300, 315);
    lastWord_->setText(QString::fromLatin1(kAfterSecondBox));
    // The words are part of the option: a click on them chooses it, and so
    // does typing a number.
    for (QLabel* words : {slackWords_, lastWord_}) {
        words->installEventFilter(this);
    }
    for (QLineEdit* box : {txtSec1_, txtSec2_}) {
        connect(box, &QLineEdit::textEdited, opt1_, [this] { opt1_->setChecked(true); });
    }

    cmdCancel_ = Make<QPushButton>(*this, "cmdCancel", 2820, 960, 915, 315);
    cmdCancel_->setText(QStringLiteral("&Cancel"));
    command1_ = Make<QPushButton>(*this, "Command1", 3840, 960, 915, 315);
    command1_->setText(QStringLiteral("&Apply"));
    // Enter presses the button that has the focus, and Apply when none has.
    cmdCancel_->setAutoDefault(true);
    command1_->setAutoDefault(true);
    command1_->setDefault(true);
    LayOutSentence();

    connect(command1_, &QPushButton::clicked, this, &FrmCleanUp::Command1_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &FrmCleanUp::cmdCancel_Click);
}

void FrmCleanUp::LayOutSentence() {
    // Each piece keeps its place where the one before leaves room for it, and
    // moves right as far as the font needs. The boxes are wide enough for six
    // characters; the dialog grows only when the sentence would not fit, and
    // its buttons keep their place at its right edge.
    const QFontMetrics metrics(opt1_->font());
    QStyleOptionButton option;
    option.initFrom(opt1_);
    option.text = opt1_->text();
    const int textStart =
        opt1_->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, opt1_).left();
    const int optionWidth = textStart + metrics.horizontalAdvance(opt1_->text()) + 4;
    opt1_->resize(optionWidth, opt1_->height());

    const int frame = 2 * txtSec1_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    const int boxWidth =
        metrics.horizontalAdvance(QString(kCharactersShown, QLatin1Char('0'))) + frame;
    const int gap = 4;
    auto place = [&](QWidget& control, int atLeast, int width) {
        control.setGeometry(std::max(control.x(), atLeast), control.y(),
                            std::max(control.width(), width), control.height());
        return control.x() + control.width();
    };
    int end = opt1_->x() + optionWidth + gap;
    end = place(*txtSec1_, end, boxWidth) + gap;
    end = place(*slackWords_, end, metrics.horizontalAdvance(slackWords_->text()) + 2) + gap;
    end = place(*txtSec2_, end, boxWidth) + gap;
    slackWords_->resize(std::min(slackWords_->width(), txtSec2_->x() - gap - slackWords_->x()),
                        slackWords_->height());
    end = place(*lastWord_, end, metrics.horizontalAdvance(lastWord_->text()) + 2);
    lastWord_->resize(metrics.horizontalAdvance(lastWord_->text()) + 2, lastWord_->height());
    end = lastWord_->x() + lastWord_->width() + gap;

    const int growth = end - width();
    if (growth > 0) {
        setFixedSize(width() + growth, height());
        for (QPushButton* button : {cmdCancel_, command1_}) {
            button->move(button->x() + growth, button->y());
        }
    }
}

bool FrmCleanUp::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == slackWords_ || watched == lastWord_) &&
        event->type() == QEvent::MouseButtonRelease) {
        opt1_->setChecked(true);
        opt1_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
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
