/*
 * Holds the process-wide state as globals and builds the one Session whose members refer to those
 * same objects, so a write through either is seen through the other. ProcessSession() hands out
 * that Session, and InitAppVersion() fills sAppVersion from the build's version macros.
 */
#include "qb/Session.h"

#include "qb/Global.h"

namespace qb {

ado::Connection cnCurrent;
ado::Connection cnBackup;
ado::Connection cnHistoric;
QString sProductionDB;
QString sReplicationDB;
QString sHistoricDB;
QString sCorpActionsDB;
QString sWebDB;
QString sChartingDBName;
QString sChartingDBUsername;
QString sChartingDBPassword;
QString sConfigServers;
QStringList aChartingDatabases;
QString sAppVersion;
QString sAdminUser;
bool bLoginAccepted = false;
std::unique_ptr<NamedMutex> hAppMutex;
QString sLocalIP;
int16_t iUserListMode = 0;
QList<OfficeRecord> aOffices;
QString sOfficeTraderFilter;
QStringList aFirms;
QStringList aTraderIDs;
QStringList aTraderAccounts;
QStringList aTraderFirms;
std::optional<Collection> colTraders;
QStringList aAdministrators;
QStringList aMPIDs;
Dictionary<int32_t> dictMPIDColor;
Dictionary<QString> dictClearingFirmCode;
Dictionary<QString> dictClearingCodeFirm;

// Binds each member to the global of the same name. The qb:: prefix matters: inside the
// initialiser the bare name means the member, which would then be bound to itself. A new member
// needs its global defined above and its line here.
Session::Session()
    : cnCurrent(qb::cnCurrent), cnBackup(qb::cnBackup), cnHistoric(qb::cnHistoric),
      sProductionDB(qb::sProductionDB), sReplicationDB(qb::sReplicationDB),
      sHistoricDB(qb::sHistoricDB), sCorpActionsDB(qb::sCorpActionsDB), sWebDB(qb::sWebDB),
      sChartingDBName(qb::sChartingDBName), sChartingDBUsername(qb::sChartingDBUsername),
      sChartingDBPassword(qb::sChartingDBPassword), sConfigServers(qb::sConfigServers),
      aChartingDatabases(qb::aChartingDatabases), sAppVersion(qb::sAppVersion),
      sAdminUser(qb::sAdminUser), bLoginAccepted(qb::bLoginAccepted), sLocalIP(qb::sLocalIP),
      iUserListMode(qb::iUserListMode), hAppMutex(qb::hAppMutex), aOffices(qb::aOffices),
      sOfficeTraderFilter(qb::sOfficeTraderFilter), aFirms(qb::aFirms), aTraderIDs(qb::aTraderIDs),
      aTraderAccounts(qb::aTraderAccounts), aTraderFirms(qb::aTraderFirms),
      colTraders(qb::colTraders), aAdministrators(qb::aAdministrators), aMPIDs(qb::aMPIDs),
      dictMPIDColor(qb::dictMPIDColor), dictClearingFirmCode(qb::dictClearingFirmCode),
      dictClearingCodeFirm(qb::dictClearingCodeFirm) {}

Session::~Session() = default;

Session& ProcessSession() {
    // Built at the first call; C++ runs this construction once even when threads race for it, but
    // that puts no lock on the state the Session refers to.
    static Session session;
    return session;
}

QString ProgramVersion() {
    // Parts 2, 5 and 13 give "2.5.13". Nothing is padded, so as plain text "2.10.0" sorts before
    // "2.9.0".
    return QString::number(QB_VERSION_MAJOR) + QLatin1Char('.') +
           QString::number(QB_VERSION_MINOR) + QLatin1Char('.') +
           QString::number(QB_VERSION_REVISION);
}

void InitAppVersion() {
    sAppVersion = ProgramVersion();
}

} // namespace qb
