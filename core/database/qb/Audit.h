#pragma once
// The audit trail: one record per change an administrator made.
#include "ado/Ado.h"
#include "qb/AuditCode.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace qb {

class Session;

// One audit record on the session's current database, in the administrator's
// name; a failure is shown and the caller goes on.
void WriteAudit(Session& session, int32_t code, const QString& details);
// The same record, a failure thrown to the caller: for a record that belongs
// to a transaction with the change it describes.
void InsertAudit(Session& session, int32_t code, const QString& details);
// The same record on `cn` (an operation's connection), in `adminUser`'s name
// from `localIP`; a failure is thrown.
void InsertAudit(ado::Connection& cn, const QString& adminUser, const QString& localIP,
                 int32_t code, const QString& details);
// The same record queued on a batch of `cn`; its failure is the queued call's.
ado::Queued InsertAudit(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                        const QString& localIP, int32_t code, const QString& details);
// The audit record's time text, "MM/DD/YYYY HH:MM:SS".
QString AuditDateText(const QDateTime& moment);

} // namespace qb
