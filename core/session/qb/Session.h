#pragma once
// What one running console shares: its connections and their strings, the
// administrator who logged in and his rights, and the lists loaded for him.
// The program makes one at start-up; windows receive it from the window
// registry, calls take it (or one of its connections) as an argument.
#include "ado/Ado.h"
#include "qb/Collections.h"
#include "qb/NamedMutex.h"
#include "qb/TraderList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>
#include <optional>

namespace qb {

struct OfficeRecord {
    QString AccountCode;
    QString Name;
    QString BrSeq;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- connections, open from start-up to the main window's unload
    ado::Connection cnCurrent;
    ado::Connection cnBackup;
    ado::Connection cnHistoric;
    // The account editor's connection to the web permissions database.
    ado::Connection cnDBWeb;

    // Closes the three shared connections for good (the main window's unload).
    void CloseSharedConnections();

    // ---- unscrambled connection strings (private connections open from them)
    QString sProductionDB;
    QString sReplicationDB;
    QString sHistoricDB;
    QString sCorpActionsDB;
    QString sWebDB;
    QString sChartingDBName;
    QString sChartingDBUsername;
    QString sChartingDBPassword;
    QString sConfigServers;         // hosts joined by "|", not split
    QStringList aChartingDatabases; // no element when none
    QString sAppVersion;            // "5.6.91"

    // ---- the administrator and his rights
    QString sAdminUser;
    bool bLoginAccepted = false;
    QString sLocalIP;
    int16_t iUserListMode = 0;
    std::unique_ptr<NamedMutex> hAppMutex;

    // ---- lists: each ends with one empty element after its last entry once
    // loaded; readers stop before it. A load that finds no row leaves a list
    // as it was.
    QList<OfficeRecord> aOffices;
    // " (select TraderID from tblUser where ...)": embed after "TraderID in"
    // and bind its one "?" marker to sAdminUser.
    QString sOfficeTraderFilter;
    QStringList aFirms; // "All Firms", the firms, ""
    TraderList traders; // no empty element after the last
    QStringList aAdministrators;
    QStringList aMPIDs;
    Dictionary<int32_t> dictMPIDColor;        // sorted by key (case ignored)
    Dictionary<QString> dictClearingFirmCode; // clearing firm -> code, sorted
    Dictionary<QString> dictClearingCodeFirm; // code -> clearing firm

    // Answers read ahead for a window loaded with the main window, by key;
    // the window's load takes its own (TakeReadAhead).
    QHash<QString, std::any> readAhead;
};

// The program's version as the console shows it: major.minor.revision.
QString ProgramVersion();

} // namespace qb
