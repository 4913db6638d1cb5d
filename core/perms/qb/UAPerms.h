#pragma once
// What the logged-in administrator may see and use, and the listing and
// granting of administrators' privileges. Every screen makes its own object.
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

class Session;

// Rights on the objects of one form: object name and right (null: NULL).
using ObjectRights = QList<QPair<QString, QVariant>>;

// The acting administrator's rights on the objects of one form, read on a
// connection of its own: an operation, for any thread.
Outcome<ObjectRights> ReadFormObjects(const Access& access, const QString& form);

// How a replacement of a user's rights ended; each failure has its box,
// titled "Permission Error" (ShowGrantRefusal). Nothing of a failed one stays.
enum class GrantEnd { Granted, NoTransaction, NotRemoved, NotGranted, NotCommitted };
struct PermissionGrant {
    GrantEnd end = GrantEnd::Granted;
    // The objects of a privilege could not be read, so nothing was granted
    // (end NotGranted): the error box comes before the refusal's.
    std::optional<DbFailure> readFailure;
};
// Replaces the user's rights for the application by the objects of the
// privileges named (an object of two privileges once), in one transaction on
// a connection of its own: an operation, for any thread.
Outcome<PermissionGrant> GrantPrivileges(const Access& access, const QString& login,
                                         const QStringList& privileges);
// The box of a grant that did not end Granted.
void ShowGrantRefusal(GrantEnd end);

class UAPerms {
public:
    // Rights of the session's administrator, read on its current database.
    explicit UAPerms(const Session& session); // connections configured, not opened
    ~UAPerms();                               // releases both connections
    UAPerms(const UAPerms&) = delete;
    UAPerms& operator=(const UAPerms&) = delete;

    // The last list read: privilege names or object ids. A read without rows
    // leaves one empty element. Empty before the first read.
    QStringList Values() const;
    // A fixed answer for a name; the first one given for a name stays.
    void AddStaticPermission(const QString& ControlName, bool flag);
    void RetrieveAllPrivileges();
    // Adds the logged-in administrator's rights on the objects of one form.
    void RetrieveFormObjects(const QString& formString);
    // Adds rights read by ReadFormObjects, as RetrieveFormObjects adds them.
    void TakeFormObjects(const ObjectRights& rights);
    void RetrieveUserPrivileges(const QString& userLogin);
    // Queues the objects of a privilege for the next grantUserPrivileges; an
    // object already queued is queued once.
    void grantUserPrivilege(const QString& privilegeName, const QString& Username);
    // "fraRUXA" always; else a fixed answer; else the right "F" (any case).
    bool isAllowed(const QString& sControlName) const;
    // Replaces the user's rights by the queued objects in one transaction;
    // failures are told in boxes titled "Permission Error". true when committed.
    bool grantUserPrivileges(const QString& sUser);
    // The name is an element of Values(), letter case ignored.
    bool isPrivileged(const QString& privilegeName) const;

    static constexpr const char* kApplication = "User Admin";
    static constexpr int kConnectTimeout = 10;
    static constexpr int kCommandTimeout = 120;

private:
    void RetrievePrivilegeObjects(const QString& privilegeName);
    // Runs one list read on the read connection into aValues; false after a
    // failure (already shown).
    bool ReadList(const std::function<QStringList(ado::Connection&)>& read);
    void OpenRead();

    const Session& session_;
    ado::Connection cnPermsRead;
    ado::Connection cnPermsWrite;
    Dictionary<QVariant> dictObjectRights; // null: a right that is NULL
    QList<int16_t> colGrantQueue;
    bool bQueueIncomplete = false; // a privilege's objects could not be read
    QStringList aValues;
    Dictionary<bool> dictStaticPerms;
};

} // namespace qb
