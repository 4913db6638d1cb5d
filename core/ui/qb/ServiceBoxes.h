#pragma once
// The boxes of core's services that have no window of their own: the window
// that used the service shows them, or the service is wired to them.
#include "qb/SharedLists.h"

#include <QString>

namespace qb {

// After a print: where its pages went for want of a printer (the PDF file a
// print returned); nothing when it returned none.
void SayWherePrinted(const QString& savedPdf);

// A text for the configuration servers that could not go to `host`, whose
// link is down (ConfigServerLink::Wiring::unreached).
void SayConfigServerUnreached(const QString& host);

// The reports of shared lists put in place, in order (ListReport).
void ShowListReports(const ListReports& reports);

} // namespace qb
