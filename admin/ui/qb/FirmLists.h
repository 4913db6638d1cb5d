#pragma once
// The firm limits record of the logged-in administrator, which the firm
// limits, kill switch and users windows read. Failures reach the caller.
#include "ado/Ado.h"

#include <QStringList>

namespace qb {

// One row per firm of the administrator, "MPID" first, then the three limits.
ado::Recordset ReadFirmLimits();
// Their MPIDs in that order (every firm, "QBPS" too); none when the result
// has no column named exactly "MPID".
QStringList AdministratorFirms();

} // namespace qb
