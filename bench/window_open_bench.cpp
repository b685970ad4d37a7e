// What a user waits for with a large song: the window started on it, from
// the program's start to a painted window, and from the close to the end of
// the program. One song a run, so that the peak memory is that song's.
//
// Usage: window_open_bench SONG.KAS
// Prints: "open SECONDS close SECONDS peak KB messages M lines LABEL", where
// M counts the messages shown (a song the window refuses shows one).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "ui/control_styles.h"
#include "ui/frm_main.h"
#include "window_rig.h"

namespace {

// The largest resident size the process has had, in kilobytes.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_open_bench SONG.KAS\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    auto rig = std::make_unique<cantrel::testing::WindowRig>();
    cantrel::FrmMain& window = rig->window;
    // As the program starts: the window shown, then the song loaded.
    window.Initialize();
    window.show();
    cantrel::WaitUntilPainted(window);
    window.Load(argv[1]);
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    QApplication::processEvents();
    const double open = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const auto* lines = window.findChild<QLabel*>(QStringLiteral("lblLines"));
    const std::string shownLines = lines ? lines->text().toStdString() : std::string("?");
    const std::size_t messages = rig->messages.shown.size();

    clock.restart();
    window.close();
    rig.reset();
    const double close = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("open %.3f close %.3f peak %ld messages %zu lines %s\n", open, close,
                PeakKilobytes(), messages, shownLines.c_str());
    return 0;
}
