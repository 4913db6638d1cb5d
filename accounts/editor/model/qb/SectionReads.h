#pragma once
// What the editor's operations share: a read with a failure of its own on a
// connection the operation opened (ReadOn of Access.h: a load shows the
// failures of its reads in the order it took them), and audit records as an
// operation of their own.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// Audit records, each on its own: the failures of those not written, in order
// (one alone: WriteAuditRecord of Access.h).
Outcome<QList<DbFailure>> WriteAuditRecords(const Access& access, int32_t code,
                                            const QStringList& details);

} // namespace qb
