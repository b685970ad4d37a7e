#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace cantrel {

namespace {

// A box placed over a window that is not on the screen yet would open in a
// corner of the screen; without an owner, Qt centres it on the screen.
QWidget* Shown(QWidget* owner) {
    return owner != nullptr && owner->isVisible() ? owner : nullptr;
}

}  // namespace

void QtMessageBoxes::Show(QWidget* owner, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::kCritical ? QMessageBox::Critical : QMessageBox::Information,
                    title, text, QMessageBox::Ok, Shown(owner));
    box.exec();
}

bool QtMessageBoxes::Confirm(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, Shown(owner));
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    // Alt+D as well as a click: the toolkit's own caption has no mnemonic.
    discard->setText(QStringLiteral("&Discard"));
    QPushButton* stay = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(stay);  // Enter keeps the work
    box.exec();
    return box.clickedButton() == discard;
}

}  // namespace cantrel
