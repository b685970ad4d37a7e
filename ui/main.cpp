#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/code_page.h"
#include "platform/locale_numbers.h"
#include "platform/native_path.h"
#include "platform/player_lyrics_folder.h"
#include "ui/control_styles.h"
#include "ui/frm_main.h"
#include "ui/qt_file_dialogs.h"
#include "ui/startup.h"
#include "ui/window_icon.h"

#ifdef _WIN32
#include "platform/windows/command_line.h"
#endif

int main([[maybe_unused]] int argc, char** argv) {
    // The whole command line is one path, so none of it may be taken for a
    // toolkit option: the toolkit sees the program's name alone.
#ifdef _WIN32
    // Windows passes the line itself, in UTF-16: taken whole, a path keeps
    // every character and every blank.
    const std::string commandLine = cantrel::ProcessArgumentsText();
    const cantrel::StartRequest request = cantrel::RequestOf(commandLine);
    if (request != cantrel::StartRequest::kWindow) {
        cantrel::UseParentConsoleForOutput();
    }
#else
    const std::string commandLine = cantrel::CommandLineText(argc, argv);
    const cantrel::StartRequest request = cantrel::RequestOf(commandLine);
#endif
    switch (request) {
        case cantrel::StartRequest::kVersion:
            std::cout << "cantrel " << CANTREL_VERSION << "\n";
            return std::cout.flush() ? 0 : 1;
        case cantrel::StartRequest::kHelp:
            std::cout << cantrel::UsageText();
            return std::cout.flush() ? 0 : 1;
        case cantrel::StartRequest::kWindow:
            break;
    }
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    application.setWindowIcon(cantrel::WindowIcon());
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CANTREL_APP_ID));

    // A page named in the environment that does not exist leaves the window
    // on windows-1252.
    cantrel::Result<std::unique_ptr<cantrel::TextCodec>> chosen =
        cantrel::OpenCodePage(cantrel::ChooseCodePageName(std::nullopt));
    std::unique_ptr<cantrel::TextCodec> codePage =
        chosen ? chosen.Take() : cantrel::OpenCodePage("windows-1252").Take();
    const cantrel::DocumentSettings settings{*codePage, cantrel::UserDecimalSeparator()};
    cantrel::QtMessageBoxes messages;
    cantrel::QtFileDialogs dialogs;

    cantrel::FrmMain window(cantrel::FrmMainServices{
        messages, dialogs, settings, [] {
            std::optional<std::filesystem::path> folder = cantrel::PlayerLyricsStartFolder();
            return folder ? cantrel::Utf8FromPath(*folder) : std::string();
        }});
    window.Initialize();
    cantrel::CenterWindow(window, nullptr);
    // Shown first: a large song takes seconds to open, and the window says
    // what it is doing meanwhile. The text box has its width before the song
    // comes, so its rows are laid out once.
    window.show();
    cantrel::WaitUntilPainted(window);
    window.Load(commandLine);
    return QApplication::exec();
}
