#pragma once
// The web permission screens' work, each an operation on a connection of its
// own to the web permissions database: the manager's load of the model and
// its tree, and the editor's writes.
#include "qb/Access.h"
#include "qb/Outcome.h"
#include "qb/WebPermissionModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qb {

// The manager's load: the dictionaries read afresh and the tree built from
// them. Done, with every failure in the order its box comes: the web
// database not opened (Open), each that ended one load (Users, Groups, Maps)
// and no tree (Tree, "ROOT" missing included).
struct WebPermissionsRead {
    using Part = WebLoadPart;
    WebPermissionModel model;
    IndexedWebTree tree;
};
Outcome<WebPermissionsRead> ReadWebPermissions(const Access& access);

// A save of web users in one transaction: the users deleted first (an
// update's delete), then each record created and each user's groups mapped.
struct WebUsersSave {
    QStringList deleted;
    QList<WebUser> created;
    QList<QPair<QString, QStringList>> groups; // user id, its groups in order
};
Outcome<Nothing> SaveWebUsers(const Access& access, const WebUsersSave& save);

// The rules of a group's place on the loaded model, checked before its
// write (an update asks first): refused in a critical box that points at
// the field.
enum class GroupField { None = 0, Name, Parent };
struct GroupChecked {
    using Field = GroupField;
};
// A new group needs a name and a parent as typed, then a parent as
// CheckGroupParent wants it.
Outcome<GroupChecked> CheckNewGroup(const WebPermissionModel& model, const QString& typedName,
                                    const QString& typedParent);
// The parent must be an existing group outside the group's subtree.
Outcome<GroupChecked> CheckGroupParent(const WebPermissionModel& model, const QString& groupName,
                                       const QString& parent);

// The group calls, one each.
Outcome<Nothing> CreateWebGroup(const Access& access, const QString& name,
                                const QString& description, const QString& parent);
// newName null: the group keeps its name.
Outcome<Nothing> UpdateWebGroup(const Access& access, const QString& name, const QString& newName,
                                const QString& description, const QString& parent);
Outcome<Nothing> DeleteWebGroup(const Access& access, const QString& name);

} // namespace qb
