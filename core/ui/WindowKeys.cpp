#include "qb/WindowKeys.h"
#include "qb/AccessKeys.h"
#include "qb/ApplicationFilter.h"

#include "qb/Forms.h"
#include "qb/WindowWork.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace qb {

namespace {

const char* const kKeptOpenByEscape = "qbKeptOpenByEscape";

QString PlainCaption(const QAbstractButton* button) {
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    return caption.trimmed();
}

// The window's own buttons that can be seen now.
QList<QAbstractButton*> ShownButtons(QWidget* window) {
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && button->isVisible())
            shown.append(button);
    return shown;
}

QAbstractButton* CaptionedButton(const QList<QAbstractButton*>& buttons, const char* caption) {
    for (QAbstractButton* button : buttons)
        if (qobject_cast<QPushButton*>(button) && PlainCaption(button) == QLatin1String(caption))
            return button;
    return nullptr;
}

// The button Escape presses: the one named for it, else the window's
// Cancel, Close or Exit button, in that order.
QAbstractButton* EscapeButton(QWidget* window) {
    const QList<QAbstractButton*> buttons = ShownButtons(window);
    for (const char* caption : {"Cancel", "Close", "Exit"})
        if (QAbstractButton* button = CaptionedButton(buttons, caption))
            return button;
    return nullptr;
}

QPushButton* DefaultButton(QWidget* window) {
    for (QAbstractButton* button : ShownButtons(window))
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
            return push;
    return nullptr;
}

// Alt with a letter that is no access key of the window reaches the focused
// control as a key press; a text box would type the letter, past its rules.
bool IsStrayAccessKey(const QObject* receiver, const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return qobject_cast<const QLineEdit*>(receiver) ||
           qobject_cast<const QPlainTextEdit*>(receiver) ||
           qobject_cast<const QTextEdit*>(receiver) ||
           qobject_cast<const QAbstractSpinBox*>(receiver);
}

class WindowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                giveAccessKey(button);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsStrayAccessKey(watched, key))
            return true;
        auto* window = static_cast<QWidget*>(watched);
        // Only a key that no control of the window took reaches the window itself.
        if (!window->isWindow() || !forms::IsConsoleWindowName(window->objectName()))
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Escape:
            return escape(window);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return enter(window);
        default:
            return false;
        }
    }

private:
    static bool escape(QWidget* window) {
        // While the window waits for work it can stop, Escape stops it.
        bool cancelled = false;
        for (WindowWork* work : window->findChildren<WindowWork*>(Qt::FindDirectChildrenOnly))
            if (work->cancellable()) {
                work->cancel();
                cancelled = true;
            }
        if (cancelled)
            return true;
        if (window->property(kKeptOpenByEscape).toBool())
            return false;
        if (QAbstractButton* button = EscapeButton(window)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        window->close();
        return true;
    }

    // A button shown without an Alt letter takes one of its caption's that
    // no other control shown in its window answers (a hidden one's letter
    // answers nothing).
    static void giveAccessKey(QPushButton* button) {
        QWidget* window = button->window();
        if (!window || !forms::IsConsoleWindowName(window->objectName()))
            return;
        GiveAccessKey(button, AccessKeysIn(window, nullptr, true));
    }

    static bool enter(QWidget* window) {
        QPushButton* button = DefaultButton(window);
        if (!button)
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

void InstallWindowKeys() {
    InstallApplicationFilter<WindowKeys>(QStringLiteral("qbWindowKeys"));
}

void KeepOpenOnEscape(QWidget* window) {
    window->setProperty(kKeptOpenByEscape, true);
}

} // namespace qb
