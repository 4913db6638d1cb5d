#pragma once
// The change sets of a gateway's servers and traders.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qb::gateways {

// "I|" and each added id with "|" (only when some are added), then "@", then
// "D|" and each removed id with "|" (only when some are removed).
QString AssignmentMessage(const QStringList& added, const QStringList& removed);
// The text of a change set that changes nothing; it is never sent.
inline const QString kNoChange = QStringLiteral("@");

struct Mark {
    QString id;
    bool checked = false;
};

// The change set of the marks in list order against the ids assigned:
// checked and not assigned are added, unchecked and assigned are removed.
QString ChangeSet(const QList<Mark>& marks, const QSet<QString>& assigned);
// The assigned ids once that change set is saved.
QSet<QString> AfterSave(const QList<Mark>& marks, const QSet<QString>& assigned);

} // namespace qb::gateways
