#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace cantrel::testing {

// Drives modal dialogs from inside their own event loop. `open` is the call
// that shows them (a click that ends in exec()); each step is handed the next
// modal widget to appear, in order: a file dialog, then the overwrite question
// on top of it. Returns true only when every step ran and nothing had to be
// closed by force. A dialog that never appears makes it false at once (open
// returns without a step having run); one left open by a step that failed is
// rejected after `limitMs`, so a test fails instead of hanging until the
// ctest timeout.
[[nodiscard]] inline bool DriveModals(const std::function<void()>& open,
                                      std::vector<std::function<void(QWidget&)>> steps,
                                      int limitMs = 5000) {
    std::size_t next = 0;
    bool forced = false;
    std::vector<QPointer<QWidget>> handled;
    auto seen = [&handled](QWidget* widget) {
        for (const QPointer<QWidget>& h : handled) {
            if (h == widget) {
                return true;
            }
        }
        return false;
    };

    // Each look at the modal widgets schedules the next one first: a step may
    // itself block in a nested loop (Enter in a file dialog that asks before
    // overwriting), and a timer does not fire again while its own call runs.
    QObject context;
    std::function<void()> look;
    look = [&] {
        QTimer::singleShot(10, &context, look);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || seen(modal) || next == steps.size()) {
            return;
        }
        handled.emplace_back(modal);
        steps[next++](*modal);
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        // Innermost first: a question box blocks the dialog beneath it.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            forced = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            if (QApplication::activeModalWidget() == modal) {
                break;  // it refused to go; the caller sees `forced`
            }
        }
    });
    QTimer::singleShot(0, &context, look);
    watchdog.start(limitMs);
    open();
    return next == steps.size() && !forced;
}

}  // namespace cantrel::testing
