#include "qb/WindowKeys.h"
#include "qb/AccessKeys.h"
#include "qb/TabOrder.h"

#include "qb/Forms.h"
#include "qb/WindowWork.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace qb {

namespace {

const char* const kKeptOpenByEscape = "qbKeptOpenByEscape";
const char* const kKeysName = "qbWindowKeys";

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

// The button Escape presses: the window's Cancel, Close or Exit button, in
// that order.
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

bool IsTextBox(const QObject* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Alt with a letter that is no access key of the window reaches the focused
// control as a key press; a text box would type the letter, past its rules.
bool IsStrayAccessKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Escape where the window has its keys (see the header); false when it leaves
// the key to the window.
bool Escape(QWidget* window) {
    // While the window waits for work it can stop, Escape stops it.
    bool cancelled = false;
    for (WindowWork* work : window->findChildren<WindowWork*>(Qt::FindDirectChildrenOnly))
        if (work->cancellable()) {
            work->cancel();
            cancelled = true;
        }
    if (cancelled)
        return true;
    if (window->property(kKeptOpenByEscape).toBool() ||
        !forms::IsConsoleWindowName(window->objectName()))
        return false;
    if (QAbstractButton* button = EscapeButton(window)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    window->close();
    return true;
}

// Escape and Enter that no control of the window took (a dialog presses its
// default button itself), Alt letters in its text boxes, and access keys for
// its buttons as they show.
class WindowKeys final : public QObject {
public:
    explicit WindowKeys(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kKeysName));
        window->installEventFilter(this);
    }

    // The controls of `scope` that have none of these keys yet.
    void adopt(QWidget* scope) {
        for (QWidget* control : scope->findChildren<QWidget*>())
            if (IsTextBox(control) || qobject_cast<QPushButton*>(control))
                if (!adopted_.contains(control)) {
                    adopted_.insert(control);
                    connect(control, &QObject::destroyed, this,
                            [this, control] { adopted_.remove(control); });
                    control->installEventFilter(this);
                }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* button = qobject_cast<QPushButton*>(watched); button && button != window_)
                giveAccessKey(button);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched != window_)
            return IsTextBox(watched) && IsStrayAccessKey(key);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Escape)
            return Escape(window_);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            qobject_cast<QDialog*>(window_) || !forms::IsConsoleWindowName(window_->objectName()))
            return false;
        QPushButton* button = DefaultButton(window_);
        if (!button)
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }

private:
    // A button shown without an Alt letter takes one of its caption's that
    // no other control shown in its window answers (a hidden one's letter
    // answers nothing).
    void giveAccessKey(QPushButton* button) const {
        if (button->window() == window_)
            GiveAccessKey(button, AccessKeysIn(window_, nullptr, true));
    }

    QWidget* window_;
    QSet<QObject*> adopted_;
};

WindowKeys& KeysOf(QWidget& window) {
    auto* keys = static_cast<WindowKeys*>(
        window.findChild<QObject*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly));
    return keys ? *keys : *new WindowKeys(&window);
}

} // namespace

void GiveEscape(QWidget& window) {
    KeysOf(window);
}

void GiveWindowKeys(QWidget& widget) {
    QWidget* window = widget.window();
    if (!forms::IsConsoleWindowName(window->objectName()))
        return;
    KeysOf(*window).adopt(&widget);
    GiveReadingTabOrder(widget);
}

void KeepOpenOnEscape(QWidget* window) {
    window->setProperty(kKeptOpenByEscape, true);
}

} // namespace qb
