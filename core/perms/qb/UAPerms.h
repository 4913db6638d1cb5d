#pragma once
// What the logged-in administrator may see and use, and the granting of
// administrators' privileges. Every screen makes its own object.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Collections.h"
#include "qb/Outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

// Rights on the objects of one form: object name and right (null: NULL).
using ObjectRights = QList<QPair<QString, QVariant>>;

// The acting administrator's rights on the objects of one form, read on a
// connection of its own: an operation, for any thread.
Outcome<ObjectRights> ReadFormObjects(const Access& access, const QString& form);

// How a replacement of a user's rights ended; each failure has its box,
// titled "Permission Error" (GrantRefusal). Nothing of a failed one stays.
enum class GrantEnd { Granted, NoTransaction, NotRemoved, NotGranted, NotCommitted };
struct PermissionGrant {
    GrantEnd end = GrantEnd::Granted;
};
// Replaces the user's rights for the application by the objects of the
// privileges named (an object of two privileges once), in one transaction on
// a connection of its own: an operation, for any thread. When the objects of a
// privilege cannot be read nothing is granted (NotGranted) and the read is the
// failed part: its error box comes before the refusal's.
Outcome<PermissionGrant> GrantPrivileges(const Access& access, const QString& login,
                                         const QStringList& privileges);
// The box of a grant that did not end Granted, for the window to show.
std::optional<FieldRefusal<NoField>> GrantRefusal(GrantEnd end);

class UAPerms {
public:
    // A fixed answer for a name; the first one given for a name stays.
    void AddStaticPermission(const QString& ControlName, bool flag);
    // Adds rights read by ReadFormObjects.
    void TakeFormObjects(const ObjectRights& rights);
    // "fraRUXA" always; else a fixed answer; else the right "F" (any case).
    bool isAllowed(const QString& sControlName) const;

    static constexpr const char* kApplication = "User Admin";
    static constexpr int kConnectTimeout = 10;
    static constexpr int kCommandTimeout = 120;

private:
    Dictionary<QVariant> dictObjectRights; // null: a right that is NULL
    Dictionary<bool> dictStaticPerms;
};

} // namespace qb
