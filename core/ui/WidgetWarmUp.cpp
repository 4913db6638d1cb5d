/*
 * Builds a small login dialog with labels, line edits, a style sheet and a default button, and
 * paints it once without showing it, so that Qt's first-use work for such widgets is done here.
 */
#include "qb/WidgetWarmUp.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

void WarmUpWidgets() {
    QDialog dialog;
    auto* layout = new QGridLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("Login"), &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("User:"), &dialog), 1, 0);
    layout->addWidget(new QLineEdit(&dialog), 1, 1);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    layout->addWidget(password, 2, 1);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setDefault(true);
    layout->addWidget(button, 3, 1);
    // grab() lays the dialog out and paints it into a pixmap, which is dropped; the child widgets
    // go with the dialog.
    dialog.grab();
}

} // namespace qb
