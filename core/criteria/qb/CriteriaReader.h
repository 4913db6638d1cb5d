#pragma once
#include "qb/ReportCriteria.h"

namespace qb {

// The criteria of the one Reports window (frmTrade) at this moment. When the
// window is not loaded it is loaded hidden first, so the reader sees its
// initial values; it then stays loaded until it is shown or the console ends.
// Throws qb::RuntimeError when the window cannot be loaded.
ReportCriteria ReadReportCriteria();

} // namespace qb
