/*
 * Compares ticked and unticked marks with the ids already assigned, builds the message that states
 * the difference, and works out the set that stands once it is saved.
 */
#include "qb/GatewayChanges.h"

namespace qb::gateways {

// Additions A and B with removal C give "I|A|B|@D|C|"; with nothing to change the result is just
// "@".
QString AssignmentMessage(const QStringList& added, const QStringList& removed) {
    QString text;
    if (!added.isEmpty())
        text += QStringLiteral("I|") + added.join(QLatin1Char('|')) + QLatin1Char('|');
    text += QLatin1Char('@');
    if (!removed.isEmpty())
        text += QStringLiteral("D|") + removed.join(QLatin1Char('|')) + QLatin1Char('|');
    return text;
}

QString ChangeSet(const QList<Mark>& marks, const QSet<QString>& assigned) {
    QStringList added, removed;
    for (const Mark& mark : marks) {
        const bool isAssigned = assigned.contains(mark.id);
        if (mark.checked && !isAssigned)
            added.append(mark.id);
        else if (!mark.checked && isAssigned)
            removed.append(mark.id);
    }
    return AssignmentMessage(added, removed);
}

// Ids in assigned that have no mark are kept.
QSet<QString> AfterSave(const QList<Mark>& marks, const QSet<QString>& assigned) {
    QSet<QString> saved = assigned;
    for (const Mark& mark : marks) {
        if (mark.checked)
            saved.insert(mark.id);
        else
            saved.remove(mark.id);
    }
    return saved;
}

} // namespace qb::gateways
