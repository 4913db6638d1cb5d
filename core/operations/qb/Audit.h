#pragma once
// The audit trail: one record per change an administrator made.
#include "ado/Ado.h"
#include "qb/AuditCode.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace qb {

// One audit record on `cn` (an operation's connection), in `adminUser`'s name
// from `localIP`; a failure is thrown.
void InsertAudit(ado::Connection& cn, const QString& adminUser, const QString& localIP,
                 int32_t code, const QString& details);
// The same record queued on a batch of `cn`; its failure is the queued call's.
ado::Queued InsertAudit(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                        const QString& localIP, int32_t code, const QString& details);
// The audit record's time text, "MM/DD/YYYY HH:MM:SS".
QString AuditDateText(const QDateTime& moment);

} // namespace qb
