#pragma once
// The lists a session loads for its administrator (offices, firms, traders,
// administrators, MPIDs) and the checks made against them.
#include "ado/Ado.h"

#include <QString>
#include <cstdint>

namespace qb {

class Session;

void LoadOfficeList(Session& session);
void LoadFirmList(Session& session);
void LoadTraderList(Session& session); // also runs LoadAdminList
void LoadAdminList(Session& session);
// LoadTraderList off this thread, on `connection`, which nothing else uses
// meanwhile: the lists are put in place (and failures reported) once it has
// ended. Until then IsAllowedTrader, TraderInList and any key press or click
// wait for it. A new load, or LoadTraderList, stops one still running.
void StartLoadingTraderList(Session& session, const ado::Connection& connection);
bool TraderListLoading();
// Returns once no trader list is loading (this thread's events run meanwhile,
// apart from user input; the pointer shows an hourglass).
void WaitForTraderList();
// Stops a trader list still loading; the lists stay as they were.
void StopLoadingTraderList();
void LoadMPIDList(Session& session);

// The trimmed id is one of the administrator's traders (letter case ignored).
bool IsAllowedTrader(const Session& session, const QString& id);
// The id is in aTraderIDs exactly as given (letter case counts, no trimming).
bool TraderInList(const Session& session, const QString& id);
// "RGB(r,g,b)" or a number, as a Windows colour (r + 256 g + 65536 b).
int32_t ParseRGB(const QString& text);

} // namespace qb
