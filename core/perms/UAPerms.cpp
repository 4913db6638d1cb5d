/*
 * Reads an administrator's rights on a form, decides from them whether a named control may be
 * used, and replaces a user's rights in the database. For the check, the pairs from
 * ReadFormObjects go into TakeFormObjects, and isAllowed looks them up after the fixed answers.
 * For a grant, GrantPrivileges collects object ids on one connection, then ReplaceRights removes
 * and inserts on a second one inside a transaction. The step that failed comes back as a GrantEnd,
 * which GrantRefusal turns into a message.
 */
#include "qb/UAPerms.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/PermsCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {
const QString kPermissionError = QStringLiteral("Permission Error");

// An error of the rollback itself is swallowed, so that the connection is still closed and the
// caller's GrantEnd is returned instead of an exception.
void rollBack(ado::Connection& cn) {
    try {
        cn.rollbackTrans();
    } catch (const std::exception&) {
    }
    cn.close();
}

// Replaces the user's rights by `objects` on `cn`, which `open` opens; a
// failure is rolled back and `cn` is closed in every case.
GrantEnd ReplaceRights(ado::Connection& cn, const std::function<void()>& open,
                       const QString& adminUser, const QString& login,
                       const QList<int16_t>& objects) {
    try {
        open();
        cn.beginTrans();
    } catch (const std::exception&) {
        // A failed open and a failed beginTrans both end here; no transaction has begun, so there
        // is nothing to roll back.
        cn.close();
        return GrantEnd::NoTransaction;
    }
    const auto failed = [&cn](GrantEnd end) {
        rollBack(cn);
        return end;
    };
    // Removal and inserts share the transaction, so a failure at a later step also brings back the
    // rights removed here.
    try {
        perms::RemoveAllObjects(cn, adminUser, login, QString::fromLatin1(UAPerms::kApplication),
                                UAPerms::kCommandTimeout);
    } catch (const std::exception&) {
        return failed(GrantEnd::NotRemoved);
    }
    // With no ids the loop does nothing and the removal alone is committed.
    for (const int16_t id : objects) {
        // Each object gets the right "F", the one value isAllowed accepts.
        try {
            perms::InsertObjectPermission(cn, adminUser, login, id, QStringLiteral("F"),
                                          UAPerms::kCommandTimeout);
        } catch (const std::exception&) {
            return failed(GrantEnd::NotGranted);
        }
    }
    try {
        cn.commitTrans();
    } catch (const std::exception&) {
        return failed(GrantEnd::NotCommitted);
    }
    cn.close();
    return GrantEnd::Granted;
}

// The object ids of a privilege's list, each once, after those of `queue`.
void QueueObjects(QList<int16_t>& queue, const QStringList& objects) {
    for (const QString& element : objects) {
        bool number = false;
        // " 12 " gives 12; any text that is not an integer is skipped without an error.
        const int id = Trim(element).toInt(&number);
        if (!number)
            continue; // the empty element of a privilege without objects
        // Tested before the cast, which would turn 40000 into -25536 and so name another object.
        if (id < INT16_MIN || id > INT16_MAX)
            Raise(vbErrOverflow);
        // Ids keep the order in which they are first met: lists 3, 7 and 7, 9 give 3, 7, 9.
        if (!queue.contains(static_cast<int16_t>(id)))
            queue.append(static_cast<int16_t>(id));
    }
}

} // namespace

Outcome<ObjectRights> ReadFormObjects(const Access& access, const QString& form) {
    // Declared outside the try because a failure is built from the error and the connection
    // together.
    ado::Connection cn = access.open(Db::Current, UAPerms::kConnectTimeout);
    cn.setCommandTimeout(UAPerms::kCommandTimeout);
    try {
        return Outcome<ObjectRights>::Done(perms::ObjectRights(
            cn, access.adminUser, form, QString::fromLatin1(UAPerms::kApplication)));
    } catch (const std::exception& error) {
        return Outcome<ObjectRights>::Failed(DbFailure::Of(error, cn));
    }
}

Outcome<PermissionGrant> GrantPrivileges(const Access& access, const QString& login,
                                         const QStringList& privileges) {
    PermissionGrant grant;
    QList<int16_t> objects;
    // With no privileges named there is nothing to read, and ReplaceRights then only removes. The
    // block also ends the life of `read` before the write connection is opened.
    if (!privileges.isEmpty()) {
        ado::Connection read;
        try {
            read = access.open(Db::Current, UAPerms::kConnectTimeout);
            read.setCommandTimeout(UAPerms::kCommandTimeout);
            for (const QString& privilege : privileges)
                QueueObjects(objects, perms::PrivilegeObjects(read, privilege));
        } catch (const std::exception& error) {
            Outcome<PermissionGrant>::Failures failed;
            failed.add(DbFailure::Of(error, read));
            // Returning here skips ReplaceRights, so the user's present rights are untouched.
            grant.end = GrantEnd::NotGranted;
            return Outcome<PermissionGrant>::Done(grant, std::move(failed));
        }
    }
    ado::Connection write;
    // `write` is handed over unopened: opening it inside ReplaceRights makes a failed open end as
    // NoTransaction rather than as an exception.
    grant.end = ReplaceRights(
        write,
        [&] {
            write = access.open(Db::Current, UAPerms::kConnectTimeout);
            write.setCommandTimeout(UAPerms::kCommandTimeout);
        },
        access.adminUser, login, objects);
    return Outcome<PermissionGrant>::Done(grant);
}

std::optional<FieldRefusal<NoField>> GrantRefusal(GrantEnd end) {
    switch (end) {
    case GrantEnd::Granted:
        return std::nullopt;
    case GrantEnd::NoTransaction:
        return FieldRefusal<NoField>(
            QStringLiteral("Cannot start transaction to change permissions"), vbCritical | vbOKOnly,
            kPermissionError);
    case GrantEnd::NotRemoved:
        return FieldRefusal<NoField>(
            QStringLiteral("Cannot drop all the object for the user. Nothing will be updated"),
            vbCritical | vbOKOnly, kPermissionError);
    case GrantEnd::NotGranted:
        return FieldRefusal<NoField>(
            QStringLiteral("Unable to grant the permission requested. Press OK to "
                           "roll back all changes"),
            vbOKOnly, kPermissionError);
    case GrantEnd::NotCommitted:
        return FieldRefusal<NoField>(
            QStringLiteral("Unable to commit the transaction. Press OK to roll back all changes"),
            vbOKOnly, kPermissionError);
    }
    return std::nullopt;
}

void UAPerms::AddStaticPermission(const QString& ControlName, bool flag) {
    if (!dictStaticPerms.Exists(ControlName))
        dictStaticPerms.Add(ControlName, flag);
}

// Nothing is cleared first, so the rights of several calls add up in one dictionary.
void UAPerms::TakeFormObjects(const ObjectRights& rights) {
    // A name stored twice stops the load at its second row.
    for (const auto& [name, right] : rights)
        dictObjectRights.Add(name, right);
}

bool UAPerms::isAllowed(const QString& sControlName) const {
    if (sControlName == QLatin1String("fraRUXA"))
        return true;
    // A fixed answer wins over a stored right, also when it is false: a name fixed to false is
    // refused even if its right is "F".
    if (dictStaticPerms.Exists(sControlName))
        return dictStaticPerms.Item(sControlName);
    // A name with no row is refused, and so is one whose right is NULL.
    if (!dictObjectRights.Exists(sControlName))
        return false;
    const QVariant right = dictObjectRights.Item(sControlName);
    if (!right.isValid() || right.isNull())
        return false;
    // The whole text must match: "f" passes, "FR" does not.
    return right.toString().toUpper() == QLatin1String("F");
}

} // namespace qb
