/*
 * Reads the web permissions, writes changes to users and groups, and checks a group's parent,
 * reporting through Outcome values. Reading fills a model and builds its tree, gathering failures
 * beside whatever did load. The writes run inside OnDatabase and do not touch a loaded model,
 * which keeps its old content until it is read again. The parent checks use only the model, and
 * the write functions do not call them.
 */
#include "qb/WebOperations.h"

#include "qb/DbCalls.h"
#include "qb/VbRuntime.h"
#include "qb/WebCalls.h"

namespace qb {

Outcome<WebPermissionsRead> ReadWebPermissions(const Access& access) {
    WebPermissionsRead read;
    Outcome<WebPermissionsRead>::Failures failed;
    ado::Connection cn;
    try {
        cn = access.open(Db::Web);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), WebLoadPart::Open);
    }
    // Unopened, LoadAll runs each load on the closed connection: each fails.
    failed.append(read.model.LoadAll(cn));
    // Tried even after failed loads: without a ROOT group the build throws, which adds a Tree
    // failure to those already gathered.
    try {
        read.tree = BuildIndexedWebTree(read.model);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), WebLoadPart::Tree);
    }
    return Outcome<WebPermissionsRead>::Done(std::move(read), std::move(failed));
}

Outcome<Nothing> SaveWebUsers(const Access& access, const WebUsersSave& save) {
    return OnDatabase(access, Db::Web, [&](ado::Connection& cn) {
        // Deletions come first so that an id in both lists ends up recreated, and memberships come
        // last, after their users exist. An exception from any call skips the commit.
        Transaction transaction(cn);
        for (const QString& id : save.deleted)
            CallDeleteUser(cn, id);
        for (const WebUser& record : save.created)
            CallCreateUser(cn, record);
        for (const auto& [id, groups] : save.groups)
            for (const QString& group : groups)
                CallCreateMapUserGroup(cn, id, group);
        transaction.commit();
    });
}

namespace {
Outcome<GroupChecked> RefuseGroup(const QString& text, GroupField field) {
    return Outcome<GroupChecked>::Refused({text, vbOKOnly + vbCritical, QString(), field});
}
} // namespace

Outcome<GroupChecked> CheckNewGroup(const WebPermissionModel& model, const QString& typedName,
                                    const QString& typedParent) {
    if (typedName.isEmpty())
        return RefuseGroup(QStringLiteral("Please input GroupName!"), GroupField::Name);
    if (typedParent.isEmpty())
        return RefuseGroup(QStringLiteral("Please select the parent group."), GroupField::Parent);
    return CheckGroupParent(model, Trim(typedName), Trim(typedParent));
}

// Both names go through WebName because the model's keys and Parent values are stored that way, so
// " sales " finds SALES. With A under ROOT and B under A, A may be placed under ROOT but not under
// A or B, which would close a cycle.
Outcome<GroupChecked> CheckGroupParent(const WebPermissionModel& model, const QString& groupName,
                                       const QString& parent) {
    const QString wanted = WebName(parent);
    if (model.dictGroup.Exists(wanted) && !GroupSubtree(model, WebName(groupName)).contains(wanted))
        return Outcome<GroupChecked>::Done();
    return RefuseGroup(
        QStringLiteral("The parent group must be an existing group outside this group's subtree."),
        GroupField::Parent);
}

Outcome<Nothing> CreateWebGroup(const Access& access, const QString& name,
                                const QString& description, const QString& parent) {
    return OnDatabase(access, Db::Web,
                      [&](ado::Connection& cn) { CallCreateGroup(cn, name, description, parent); });
}

Outcome<Nothing> UpdateWebGroup(const Access& access, const QString& name, const QString& newName,
                                const QString& description, const QString& parent) {
    return OnDatabase(access, Db::Web, [&](ado::Connection& cn) {
        CallUpdateGroup(cn, name, newName, description, parent);
    });
}

Outcome<Nothing> DeleteWebGroup(const Access& access, const QString& name) {
    return OnDatabase(access, Db::Web, [&](ado::Connection& cn) { CallDeleteGroup(cn, name); });
}

} // namespace qb
