#include "ui/message_boxes.h"

#include <QMessageBox>

namespace cantrel {

void QtMessageBoxes::Show(QWidget* owner, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::kCritical ? QMessageBox::Critical : QMessageBox::Information,
                    title, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace cantrel
