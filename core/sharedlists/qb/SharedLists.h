#pragma once
// The lists a session loads for its administrator (offices, firms, traders,
// administrators, MPIDs) and the checks made against them.
#include "ado/Ado.h"
#include "qb/Collections.h"
#include "qb/Outcome.h"
#include "qb/Session.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qb {

// A list loader's report of a failure, for the window to show
// (ShowListReports, core/ui): its own box (the error's description and
// `where`), then the common error box; without `where` the error box alone;
// the administrators' list its "Wrong" box alone.
struct ListReport {
    DbFailure failure;
    std::optional<QString> where;
    bool administrators = false;
};
using ListReports = std::vector<ListReport>;
// Shows the reports of a list put in place (ShowListReports).
using ListReportsShown = std::function<void(const ListReports& reports)>;

// A list as a read on any thread found it; PutInPlace sets it in the session,
// on the GUI thread, and returns its reports. A list is replaced only when
// rows came; what was read before a failure is kept.
struct OfficeListRead {
    std::optional<QList<OfficeRecord>> offices;
    std::vector<ListReport> reports;
};
struct FirmListRead {
    std::optional<QStringList> firms;
    std::vector<ListReport> reports;
};
struct MPIDListRead {
    std::optional<QStringList> mpids;
    Dictionary<int32_t> colours;
    Dictionary<QString> firmCodes;
    Dictionary<QString> codeFirms;
    bool complete = false;
    std::vector<ListReport> reports;
};
// The reads, queued on a batch of that connection.
ado::Deferred<OfficeListRead> ReadOfficeList(ado::Batch& batch, const ado::Connection& current,
                                             const QString& admin);
ado::Deferred<FirmListRead> ReadFirmList(ado::Batch& batch, const ado::Connection& backup);
ado::Deferred<MPIDListRead> ReadMPIDList(ado::Batch& batch, const ado::Connection& backup);
[[nodiscard]] ListReports PutInPlace(Session& session, const OfficeListRead& read);
[[nodiscard]] ListReports PutInPlace(Session& session, const FirmListRead& read);
[[nodiscard]] ListReports PutInPlace(Session& session, const MPIDListRead& read);
// The administrators queued on a batch.
struct AdminListRead {
    std::optional<QStringList> administrators;
    PartFailures<NoPart> failures; // the read's, when it failed
};
ado::Deferred<AdminListRead> ReadAdminList(ado::Batch& batch, const ado::Connection& current);
[[nodiscard]] ListReports PutInPlace(Session& session, const AdminListRead& read);

// The trader list (then the administrators) loaded off this thread, on
// `connection`, which nothing else uses meanwhile: the lists are put in place
// once it has ended, and their reports handed to `shown`; until then the lists in place
// stay (empty after the login). What checks a trader asks
// WhenTraderListLoaded first (a window through its WindowWork, showing
// meanwhile that it waits). A new load stops one still running.
// Administrators::Skip leaves the administrators to a caller that reads them
// with its own reads (ReadAdminList).
enum class Administrators { Read, Skip };
void StartLoadingTraderList(Session& session, const ado::Connection& connection,
                            ListReportsShown shown,
                            Administrators administrators = Administrators::Read);
// The same on a new connection made like the session's current one.
void StartLoadingTraderList(Session& session, ListReportsShown shown,
                            Administrators administrators = Administrators::Read);
// A load of the session's trader list is on its way (each Session has its own).
bool TraderListLoading(Session& session);
// Runs `then` once no trader list is loading: at once when none is, else
// when the list is in place or its load stopped, while `guard` exists.
void WhenTraderListLoaded(Session& session, QObject* guard, std::function<void()> then);
// Stops a trader list still loading; the lists stay as they were.
void StopLoadingTraderList(Session& session);

// The trimmed id is one of the administrator's traders (letter case ignored),
// in the list in place.
bool IsAllowedTrader(const Session& session, const QString& id);
// The id is in the trader list exactly as given (letter case counts, no trimming).
bool TraderInList(const Session& session, const QString& id);
// "RGB(r,g,b)" or a number, as a Windows colour (r + 256 g + 65536 b); a
// colour that is no number is reported there and taken as 0.
int32_t ParseRGBText(const QString& text, std::vector<ListReport>& reports);

} // namespace qb
