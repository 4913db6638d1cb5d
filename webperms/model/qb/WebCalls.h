#pragma once
// The stored procedures that change the web permissions database. A call
// whose return value is neither 0 nor 1 raises a run-time error naming it.
#include "qb/WebPermissionModel.h"

namespace qb {

// The widths of the calls' texts: ids, names and parents; a group's
// description when it is created and when it is updated.
inline constexpr int kWebNameWidth = 15;
inline constexpr int kCreatedDescriptionWidth = 15;
inline constexpr int kUpdatedDescriptionWidth = 500;

void CallCreateUser(const ado::Connection& cn, const WebUser& record);
void CallCreateMapUserGroup(const ado::Connection& cn, const QString& userId,
                            const QString& groupName);
void CallDeleteUser(const ado::Connection& cn, const QString& userId);
void CallCreateGroup(const ado::Connection& cn, const QString& name, const QString& description,
                     const QString& parent);
// newName null: the group keeps its name.
void CallUpdateGroup(const ado::Connection& cn, const QString& name, const QString& newName,
                     const QString& description, const QString& parent);
void CallDeleteGroup(const ado::Connection& cn, const QString& name);

// The group and the groups below it by their Parent (a loop ends the walk).
QStringList GroupSubtree(const WebPermissionModel& model, const QString& group);

} // namespace qb
