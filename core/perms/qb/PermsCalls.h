#pragma once
// The permission procedures of the trading database, as UAPerms calls them.
// Failures are thrown to the caller. The reads are written for batches
// (ado::Batch: several reads in one round trip, their values read after
// run()); each also runs alone on a connection.
#include "ado/Ado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace qb::perms {

using ObjectRightList = QList<QPair<QString, QVariant>>;

// The administrator's rights on the objects of one form of the application:
// object name (trimmed) and right (null: a right that is NULL), in the
// order stored.
ado::Deferred<ObjectRightList> ObjectRights(ado::Batch& batch, const QString& adminUser,
                                            const QString& form, const QString& application);
ObjectRightList ObjectRights(ado::Connection& cn, const QString& adminUser, const QString& form,
                             const QString& application);

// Lists of one column, each text trimmed.
ado::Deferred<QStringList> AllPrivileges(ado::Batch& batch);
ado::Deferred<QStringList> UserPrivileges(ado::Batch& batch, const QString& login);
ado::Deferred<QStringList> PrivilegeObjects(ado::Batch& batch, const QString& privilege);
QStringList AllPrivileges(ado::Connection& cn);
QStringList UserPrivileges(ado::Connection& cn, const QString& login);
QStringList PrivilegeObjects(ado::Connection& cn, const QString& privilege);

// Writes done by `adminUser` on a connection with an open transaction.
void InsertObjectPermission(ado::Connection& cn, const QString& adminUser, const QString& login,
                            int16_t objectId, const QString& rights, int timeout);
void RemoveAllObjects(ado::Connection& cn, const QString& adminUser, const QString& login,
                      const QString& application, int timeout);

} // namespace qb::perms
