#pragma once
#include "qb/ReportCriteria.h"

#include <QObject>
#include <functional>

namespace qb {

class Session;

// The criteria of the one Reports window (frmTrade) at this moment. When the
// window is not loaded it is loaded hidden first, so the reader sees its
// initial values; it then stays loaded until it is shown or the console ends.
// Throws qb::RuntimeError when the window cannot be loaded. A window still
// reading its load (its rights decide the dates) gives the values so far.
ReportCriteria ReadReportCriteria(Session& session);

// Runs `then` with the criteria once the Reports window's load has ended: at
// once when it has, else when it ends, while `guard` exists (loaded hidden
// first when it is not loaded). Throws as ReadReportCriteria.
void WhenReportCriteria(Session& session, QObject* guard,
                        std::function<void(const ReportCriteria&)> then);

} // namespace qb
