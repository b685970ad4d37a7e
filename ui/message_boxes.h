#pragma once

#include <QString>

class QWidget;

namespace cantrel {

// Modal message boxes: "Error" with the critical icon for every problem,
// "About" with the information icon. Tests put a recorder in their place, so
// no test ever waits on a box.
class MessageBoxes {
  public:
    enum class Icon { kCritical, kInformation };
    virtual ~MessageBoxes() = default;
    virtual void Show(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
  public:
    void Show(QWidget* owner, const QString& title, const QString& text, Icon icon) override;
};

}  // namespace cantrel
