/*
 * Declares the globals and a set of inline overloads that spare the caller the Session or
 * connection argument. The list, audit and web database calls pass ProcessSession(), while the
 * statement, call and transaction wrappers pass cnCurrent directly. Each overload shares its name
 * with the function it forwards to, and the added first argument is what selects that function
 * instead of the wrapper calling itself.
 */
#pragma once
// The console's shared state as globals, for code not yet given its Session:
// each name is the same object as the member of the one Session of the
// process (ProcessSession()), and each call runs on it.
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Collections.h"
#include "qb/DbCalls.h"
#include "qb/NamedMutex.h"
#include "qb/ProgramEnd.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qb {

// The Session bound to the globals below.
Session& ProcessSession();

// These lines only declare; Session.cpp defines the objects and binds the Session's members to
// them. A type changed here must change there too.
extern ado::Connection cnCurrent;
extern ado::Connection cnBackup;
extern ado::Connection cnHistoric;
extern QString sProductionDB;
extern QString sReplicationDB;
extern QString sHistoricDB;
extern QString sCorpActionsDB;
extern QString sWebDB;
extern QString sChartingDBName;
extern QString sChartingDBUsername;
extern QString sChartingDBPassword;
extern QString sConfigServers;
extern QStringList aChartingDatabases;
extern QString sAppVersion;
// Sets sAppVersion from the program's version: major.minor.revision.
void InitAppVersion();

extern QString sAdminUser;
extern bool bLoginAccepted;
// The sole owner of the mutex: resetting or replacing the pointer destroys the object it held.
extern std::unique_ptr<NamedMutex> hAppMutex;
extern QString sLocalIP;
extern int16_t iUserListMode;

extern QList<OfficeRecord> aOffices;
extern QString sOfficeTraderFilter;
extern QStringList aFirms;
extern QStringList aTraderIDs;
extern QStringList aTraderAccounts;
extern QStringList aTraderFirms;
// Having no value differs from holding a Collection without items, so test it before
// dereferencing.
extern std::optional<Collection> colTraders;
extern QStringList aAdministrators;
extern QStringList aMPIDs;
extern Dictionary<int32_t> dictMPIDColor;
extern Dictionary<QString> dictClearingFirmCode;
extern Dictionary<QString> dictClearingCodeFirm;

inline void LoadOfficeList() {
    LoadOfficeList(ProcessSession());
}
inline void LoadFirmList() {
    LoadFirmList(ProcessSession());
}
inline void LoadTraderList() {
    LoadTraderList(ProcessSession());
}
inline void LoadAdminList() {
    LoadAdminList(ProcessSession());
}
inline void StartLoadingTraderList(const ado::Connection& connection) {
    StartLoadingTraderList(ProcessSession(), connection);
}
inline void LoadMPIDList() {
    LoadMPIDList(ProcessSession());
}
inline bool IsAllowedTrader(const QString& id) {
    return IsAllowedTrader(ProcessSession(), id);
}
inline bool TraderInList(const QString& id) {
    return TraderInList(ProcessSession(), id);
}

// cnCurrent is looked up at the call, so the statement runs on whatever connection it holds at
// that moment. The values travel apart from the statement text; leave them out when it has none.
inline bool ExecuteSQL(const QString& statement, const QVariantList& values = {}) {
    return ExecuteSQL(cnCurrent, statement, values);
}
inline bool ExecuteCall(const std::function<void()>& call) {
    return ExecuteCall(cnCurrent, call);
}
// `writes` is handed no connection, so only statements it runs on cnCurrent can belong to this
// transaction.
inline bool WriteInTransaction(const std::function<void()>& writes) {
    return WriteInTransaction(cnCurrent, writes);
}
inline void OpenWebDB(ado::Connection& cn) {
    OpenWebDB(ProcessSession(), cn);
}
inline void WriteAudit(int32_t code, const QString& details) {
    WriteAudit(ProcessSession(), code, details);
}
inline void InsertAudit(int32_t code, const QString& details) {
    InsertAudit(ProcessSession(), code, details);
}

} // namespace qb
