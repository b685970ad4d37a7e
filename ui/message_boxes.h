#pragma once

#include <QString>

class QWidget;

namespace cantrel {

// Modal message boxes: "Error" with the critical icon for every problem,
// "About" with the information icon, and the question before unexported
// changes are let go. Tests put a recorder in their place, so no test ever
// waits on a box.
class MessageBoxes {
  public:
    enum class Icon { kCritical, kInformation };
    virtual ~MessageBoxes() = default;
    virtual void Show(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;
    // Asks whether to discard changes: true to go on and discard them, false
    // to stay.
    virtual bool Confirm(QWidget* owner, const QString& title, const QString& text) = 0;
};

// The real boxes, centred on their owner, or on the screen while the owner is
// not shown yet (messages of a song opened at start-up).
class QtMessageBoxes final : public MessageBoxes {
  public:
    void Show(QWidget* owner, const QString& title, const QString& text, Icon icon) override;
    bool Confirm(QWidget* owner, const QString& title, const QString& text) override;
};

}  // namespace cantrel
