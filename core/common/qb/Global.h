#pragma once
// The console's shared state and services. Screens read the state directly;
// only the core writes it.
#include "ado/Ado.h"
#include "qb/AuditCode.h"
#include "qb/Collections.h"
#include "qb/NamedMutex.h"
#include "qb/ServerTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qb {

// ---------------------------------------------------------------- state

// The three shared connections, open from start-up to the main window's unload.
extern ado::Connection cnCurrent;
extern ado::Connection cnBackup;
extern ado::Connection cnHistoric;

// Unscrambled connection strings (private connections are opened from them).
extern QString sProductionDB;
extern QString sReplicationDB;
extern QString sHistoricDB;
extern QString sCorpActionsDB;
extern QString sWebDB;

extern QString sChartingDBName;
extern QString sChartingDBUsername;
extern QString sChartingDBPassword;

extern QString sConfigServers;         // hosts joined by "|", not split
extern QStringList aChartingDatabases; // no element when none
extern QString sAppVersion;            // "5.6.91"
// Sets sAppVersion from the program's version: major.minor.revision.
void InitAppVersion();

extern QString sAdminUser;
extern bool bLoginAccepted;
extern std::unique_ptr<NamedMutex> hAppMutex;
extern QString sLocalIP;
extern int16_t iUserListMode;

// ---------------------------------------------------------------- lists
// Every list ends with one empty element after its last entry once loaded;
// readers stop before it. A load that finds no row leaves a list as it was.

struct OfficeRecord {
    QString AccountCode;
    QString Name;
    QString BrSeq;
};

extern QList<OfficeRecord> aOffices;
// " (select TraderID from tblUser where ...)": embed after "TraderID in" and
// bind its one "?" marker to sAdminUser.
extern QString sOfficeTraderFilter;
extern QStringList aFirms;     // "All Firms", the firms, ""
extern QStringList aTraderIDs; // parallel to the next two
extern QStringList aTraderAccounts;
extern QStringList aTraderFirms;
extern std::optional<Collection> colTraders; // unset until traders were loaded
extern QStringList aAdministrators;
extern QStringList aMPIDs;
extern Dictionary<int32_t> dictMPIDColor;        // sorted by key (case ignored)
extern Dictionary<QString> dictClearingFirmCode; // clearing firm -> code, sorted
extern Dictionary<QString> dictClearingCodeFirm; // code -> clearing firm

void LoadOfficeList();
void LoadFirmList();
void LoadTraderList(); // also runs LoadAdminList
void LoadAdminList();
// LoadTraderList off this thread, on `connection`, which nothing else uses
// meanwhile: the lists are put in place (and failures reported) once it has
// ended. Until then IsAllowedTrader, TraderInList and any key press or click
// wait for it. A new load, or LoadTraderList, stops one still running.
void StartLoadingTraderList(const ado::Connection& connection);
bool TraderListLoading();
// Returns once no trader list is loading (this thread's events run meanwhile,
// apart from user input; the pointer shows an hourglass).
void WaitForTraderList();
// Stops a trader list still loading; the lists stay as they were.
void StopLoadingTraderList();
void LoadMPIDList();

// The trimmed id is one of the administrator's traders (letter case ignored).
bool IsAllowedTrader(const QString& id);
// The id is in aTraderIDs exactly as given (letter case counts, no trimming).
bool TraderInList(const QString& id);
// "RGB(r,g,b)" or a number, as a Windows colour (r + 256 g + 65536 b).
int32_t ParseRGB(const QString& text);

// ---------------------------------------------------------------- errors

// Records a trapped failure as the current error, with the provider errors of
// `failing` when they belong to this failure (not to an earlier one).
void TrapError(const std::exception& error, const ado::Connection& failing = cnCurrent);
// The provider errors recorded with the current error (empty when none).
QList<ado::Error> CurrentProviderErrors();
// The provider errors a connection holds for this failure: its list when the
// failure (number and description) is in it, else none.
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const ado::Connection& failing);

// The one error box: the current error and its provider errors.
void ShowDBError();
// TrapError, then ShowDBError.
void ShowDBError(const std::exception& error, const ado::Connection& failing = cnCurrent);

// Runs one data-changing statement on cnCurrent (600 s timeout, values bound
// to its "?" markers). false when it ran; true after a failure (already shown).
bool ExecuteSQL(const QString& statement, const QVariantList& values = {});
// Runs a typed call's writes on cnCurrent the way ExecuteSQL runs a statement
// (hourglass, 600 s, the error box on failure), without a transaction: true
// when it ran; a failure keeps what the call wrote before it.
bool ExecuteCall(const std::function<void()>& call);
// Runs a typed call: true when it ran, false after a failure, shown in the
// error box with the provider errors of `failing`.
bool CallShowingError(const std::function<void()>& call,
                      const ado::Connection& failing = cnCurrent);

// Writes on one connection as one transaction: rolled back unless committed,
// also when the connection is gone (then the server has dropped it already).
class Transaction {
public:
    explicit Transaction(ado::Connection& cn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    ado::Connection& cn_;
};

// Runs writes on cnCurrent as one transaction, the way ExecuteSQL runs a
// statement (hourglass, 600 s). true when committed; a failure is rolled
// back and shown in the error box.
bool WriteInTransaction(const std::function<void()>& writes);

// Opens `cn` on the web permissions database (sWebDB, from the setting WebDB);
// a failure is shown and leaves it closed.
void OpenWebDB(ado::Connection& cn);

// One audit record on cnCurrent; a failure is shown and the caller goes on.
void WriteAudit(int32_t code, const QString& details);
// The same record, a failure thrown to the caller: for a record that belongs
// to a transaction with the change it describes.
void InsertAudit(int32_t code, const QString& details);
// The audit record's time text, "MM/DD/YYYY HH:MM:SS".
QString AuditDateText(const QDateTime& moment);

// ---------------------------------------------------------------- end

// Ends the program. In the console the process ends here; tests install a
// hook that records the call, so a caller returns right after End().
void End(int exitCode = 0);
void SetEndHook(std::function<void(int)> hook); // empty: back to ending the process

} // namespace qb
