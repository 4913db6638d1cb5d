#include "qb/KeyTyping.h"

#include "qb/Ansi.h"

#include <QKeyEvent>

namespace qb {

bool IsAccessKey(const QKeyEvent* key) {
    return (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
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

} // namespace qb
