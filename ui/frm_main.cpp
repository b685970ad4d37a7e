#include "ui/frm_main.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "document/lrc_export.h"
#include "document/lyrics_loading.h"
#include "document/lyrics_text.h"
#include "document/match_tags.h"
#include "document/snc_export.h"
#include "platform/common_controls.h"
#include "platform/files.h"
#include "platform/unicode_text.h"
#include "ui/about_text.h"
#include "ui/control_styles.h"
#include "ui/editor_text.h"
#include "ui/frm_clean_up.h"
#include "ui/startup.h"
#include "ui/twips.h"

namespace cantrel {

namespace {

QString ToQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QPushButton* MakeButton(QWidget& owner, const char* name, const char* caption, int left) {
    auto* button = new QPushButton(QString::fromUtf8(caption), &owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(WindowFont(8.25, true));
    button->setAutoDefault(false);
    PlaceInTwips(*button, left, 60, 1635, 435);
    return button;
}

QLabel* MakeLabel(QWidget& owner, const char* name, const char* caption, int left, int top,
                  int width, int height, double pointSize) {
    auto* label = new QLabel(QString::fromUtf8(caption), &owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowFont(pointSize, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInTwips(*label, left, top, width, height);
    return label;
}

}  // namespace

WindowHandle HandleOf(QWidget& window) {
    return static_cast<WindowHandle>(window.winId());
}

FrmMain::FrmMain(FrmMainServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ToQString(state_.Caption));
    MakeFixedToolWindow(*this, 8475, 6660, false);
    setAcceptDrops(true);
    BuildControls();
    Refresh();
}

void FrmMain::BuildControls() {
    command1_ = MakeButton(*this, "Command1", "&Open Kas File ...", 60);
    command2_ = MakeButton(*this, "Command2", "&Re-Do Matching", 1740);
    command5_ = MakeButton(*this, "Command5", "&Clean Up...", 3420);
    command3_ = MakeButton(*this, "Command3", "Export &LRC ...", 5100);
    command4_ = MakeButton(*this, "Command4", "Export &SNC ...", 6780);

    lblLines_ = MakeLabel(*this, "lblLines", "0 Lines", 120, 600, 1515, 255, 9.75);
    lblMatch_ = MakeLabel(*this, "lblMatch", "0% Match", 1740, 600, 1575, 255, 9.75);
    lblMsg_ = MakeLabel(*this, "lblMsg", "No File Opened", 3420, 600, 1575, 255, 9.75);
    lblAbout_ = MakeLabel(*this, "lblAbout", "About", 5100, 600, 1575, 255, 9.75);
    lblAbout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetTextColor(*lblAbout_, QColor(0, 0, 192));
    lblAbout_->setToolTip(QString::fromUtf8(kAboutText));
    lblAbout_->setCursor(Qt::PointingHandCursor);
    lblAbout_->installEventFilter(this);
    lblNotFound_ = MakeLabel(*this, "lblNotFound", "Tags Not Matched:", 6780, 660, 1695, 195, 8.25);
    SetTextColor(*lblNotFound_, QColor(192, 0, 0));

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(WindowFont(9.75, false));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PlaceInTwips(*text1_, 60, 900, 6675, 5715);
    // A karaoke file dropped on the text opens like one dropped on the window,
    // instead of having its path typed into the lyrics.
    text1_->viewport()->installEventFilter(this);
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) {
            textEdited_ = true;
        }
    });

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(WindowFont(8.25, false));
    list1_->setSortingEnabled(false);
    PlaceInTwips(*list1_, 6780, 900, 1635, 5715);

    connect(command1_, &QPushButton::clicked, this, &FrmMain::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &FrmMain::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &FrmMain::Command3_Click);
    connect(command4_, &QPushButton::clicked, this, &FrmMain::Command4_Click);
    connect(command5_, &QPushButton::clicked, this, &FrmMain::Command5_Click);
}

void FrmMain::Initialize() {
    InitCommonControls();
}

void FrmMain::Load(const std::string& commandLine) {
    std::optional<std::string> path = CommandLinePath(commandLine);
    if (!path) {
        return;
    }
    state_.KasPath = *path;
    if (IsExistingFile(state_.KasPath)) {
        RunLoadLyrics();
    } else {
        state_.KasPath.clear();
    }
}

std::u16string FrmMain::CurrentText() {
    if (textEdited_) {
        state_.LyricsText = FromEditorText(text1_->toPlainText());
        shownText_ = state_.LyricsText;
        textEdited_ = false;
    }
    return state_.LyricsText;
}

void FrmMain::Command1_Click() {
    std::string initialFolder = services_.playerLyricsFolder ? services_.playerLyricsFolder() : "";
    // The current path is offered first, and the answer replaces it: a
    // cancelled dialog leaves no karaoke file.
    std::optional<std::string> chosen =
        ShowOpen(state_.KasPath, {"Karaoke Files (*.KAS)", "*.KAS"}, initialFolder, "KAS",
                 HandleOf(*this), services_.dialogs);
    state_.KasPath = chosen.value_or(std::string());
    if (chosen) {
        RunLoadLyrics();
    }
}

void FrmMain::Command2_Click() {
    CurrentText();
    Report(MatchTags(state_, services_.settings));
    Refresh();
}

void FrmMain::Command3_Click() {
    Export("lrc", {"LRC Files (*.LRC)", "*.LRC"}, "LRC", false);
}

void FrmMain::Command4_Click() {
    Export("snc", {"SNC Files (*.SNC)", "*.SNC"}, "SNC", true);
}

void FrmMain::Command5_Click() {
    CurrentText();
    FrmCleanUp dialog(this, state_.LyricsText);
    if (dialog.exec() == QDialog::Accepted) {
        Refresh();
    }
}

void FrmMain::lblAbout_Click() {
    services_.messages.Show(this, QStringLiteral("About"), QString::fromUtf8(kAboutText),
                            MessageBoxes::Icon::kInformation);
}

void FrmMain::Export(const char* extension, const FileFilter& filter, const char* defaultExt,
                     bool snc) {
    std::optional<std::string> path =
        ShowSave(ProposedExportName(state_.KasPath, extension), filter, "Save As...", defaultExt,
                 HandleOf(*this), services_.dialogs);
    if (!path) {
        return;
    }
    CurrentText();
    Report(snc ? ExportSnc(state_, *path, services_.settings)
               : ExportLrc(state_, *path, services_.settings));
}

void FrmMain::OpenKasPath(const std::string& path) {
    state_.KasPath = path;
    RunLoadLyrics();
}

void FrmMain::RunLoadLyrics() {
    CurrentText();
    Report(LoadLyrics(state_, services_.settings));
    Refresh();
}

void FrmMain::Report(const std::optional<Message>& message) {
    if (message) {
        services_.messages.Show(this, ToQString(message->title), ToQString(message->text),
                                MessageBoxes::Icon::kCritical);
    }
}

void FrmMain::Refresh() {
    setWindowTitle(ToQString(state_.Caption));
    lblLines_->setText(ToQString(state_.LinesLabel));
    lblMatch_->setText(ToQString(state_.MatchLabel));
    lblMsg_->setText(ToQString(state_.VerdictLabel));
    for (QPushButton* button : {command2_, command3_, command4_, command5_}) {
        button->setEnabled(state_.EditingEnabled);
    }
    if (state_.LyricsText != shownText_ || textEdited_) {
        settingText_ = true;
        text1_->setPlainText(ToEditorText(state_.LyricsText));
        settingText_ = false;
        shownText_ = state_.LyricsText;
        textEdited_ = false;
    }
    list1_->clear();
    state_.Unmatched.ForEach([this](std::u16string_view item) {
        list1_->addItem(QString::fromUtf16(item.data(), static_cast<qsizetype>(item.size())));
    });
}

namespace {

// A single local file with the karaoke extension, as the open dialog offers.
std::optional<std::string> DroppedKasFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return std::nullopt;
    }
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QStringLiteral("KAS"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    return path.toStdString();
}

}  // namespace

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblAbout_ && event->type() == QEvent::MouseButtonRelease) {
        lblAbout_Click();
        return true;
    }
    if (watched == text1_->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedKasFile(drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (DroppedKasFile(drop->mimeData())) {
                dropEvent(drop);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedKasFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void FrmMain::dropEvent(QDropEvent* event) {
    std::optional<std::string> path = DroppedKasFile(event->mimeData());
    if (path && IsExistingFile(*path)) {
        event->acceptProposedAction();
        OpenKasPath(*path);
    }
}

}  // namespace cantrel
