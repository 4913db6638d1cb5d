#include "qb/KeyTyping.h"

#include "qb/Ansi.h"
#include "qb/Dialogs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qb {

namespace {

class CapitalTyping : public QObject {
public:
    explicit CapitalTyping(QLineEdit* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const QString capital = AnsiCapitalOf(static_cast<QKeyEvent*>(event));
        if (capital.isEmpty())
            return false;
        box_->insert(capital);
        return true;
    }

private:
    QLineEdit* box_;
};

class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

bool IsAccessKey(const QKeyEvent* key) {
    return (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
}

QChar TypedCharacter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            return QChar(char16_t(key->key() - Qt::Key_A + 1));
        return {};
    }
    switch (key->key()) {
    case Qt::Key_Backspace:
        return QChar(char16_t(8));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(char16_t(13));
    case Qt::Key_Escape:
        return QChar(char16_t(27));
    default:
        break;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return {};
}

QString AnsiCapitalOf(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    const QString typed = key->text();
    const QString capital = typed.toUpper();
    if (typed.size() == 1 && typed[0].isLetter() && capital.size() == 1 && capital != typed &&
        ThroughAnsi(capital) == capital)
        return capital;
    return {};
}

bool RefusedKey(const QKeyEvent* key, const QString& allowed) {
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    if (IsAccessKey(key))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty())
        return false;
    if (typed.size() == 1 && allowed.contains(typed[0]))
        return false;
    Beep();
    return true;
}

bool IsControlFocusChange(const QEvent* focus) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focus)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void TypeInCapitals(QLineEdit* box) {
    new CapitalTyping(box);
}

void SelectTextOnEntry(QLineEdit* box) {
    new SelectOnEntry(box);
}

} // namespace qb
