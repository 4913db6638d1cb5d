#pragma once
// What one running console shares: its connections and their strings, the
// administrator who logged in and his rights, and the lists loaded for him.
// The program makes one at start-up; windows receive it from the window
// registry. Work off the GUI thread never touches it: a window copies what an
// operation needs into an Access (qb/Access.h) as it starts it, and puts the
// shared results back here on the GUI thread.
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
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace qb {

class ServerMessaging;
namespace forms {
class Registry;
}

// A service of a layer above this one that the Session owns: made there and
// handed over, released here without this layer knowing its type.
template <class T> class OwnedService {
public:
    void reset(std::unique_ptr<T> made) {
        service_ = Owner(made.release(), [](T* service) { delete service; });
    }
    void reset() { service_.reset(); }
    T* get() const { return service_.get(); }
    // The service; one never handed over is a fault of the program's start.
    T& operator*() const {
        if (!service_)
            throw std::logic_error("a session service was used before it was made");
        return *service_;
    }
    T* operator->() const { return &**this; }

private:
    using Owner = std::unique_ptr<T, void (*)(T*)>;
    Owner service_{nullptr, nullptr};
};

struct OfficeRecord {
    QString AccountCode;
    QString Name;
    QString BrSeq;
};

// The setting by which a session of the current database presents the token.
inline constexpr char kActingTokenSetting[] = "qb.acting_token";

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

    // Closes the three shared connections for good and forgets the acting
    // token (the main window's unload, which ends the token itself).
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
    // What tells the trading database who acts: minted by his password check,
    // presented on every session of the current database, ended at the
    // main window's unload. Never shown or stored.
    QString sActingToken;
    void SetActingToken(const QString& token);
    bool bLoginAccepted = false;
    QString sLocalIP;
    int16_t iUserListMode = 0;
    std::unique_ptr<NamedMutex> hAppMutex;

    // ---- lists: a load that finds no row leaves a list as it was.
    QList<OfficeRecord> aOffices;
    QStringList aFirms; // "All Firms", then the firms
    TraderList traders;
    QStringList aAdministrators;
    QStringList aMPIDs;
    Dictionary<int32_t> dictMPIDColor;        // sorted by key (case ignored)
    Dictionary<QString> dictClearingFirmCode; // clearing firm -> code, sorted
    Dictionary<QString> dictClearingCodeFirm; // code -> clearing firm

    // Answers read ahead for a window loaded with the main window, by key;
    // the window's load takes its own (TakeReadAhead).
    QHash<QString, std::any> readAhead;

    // ---- services, released with the Session before the connections: they
    // may still use them while they go.
    // What the console tells the servers (core/net/qb/ServerMessaging.h).
    OwnedService<ServerMessaging> messaging;
    // The windows known by name and those loaded (core/main/ui/qb/Forms.h).
    OwnedService<forms::Registry> windows;

    // Releases the services that run on the application object (the
    // messaging); the program calls it once its operations have ended, while
    // that object still runs.
    void EndServices();

    // ---- state a library above this one keeps for the run (what the Reports
    // window leaves for the windows it opens, ...): one T per Session, made
    // on first use and ended with the Session. GUI thread only.
    template <class T> T& Kept() {
        std::shared_ptr<void>& slot = kept_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> kept_;
};

// The program's version as the console shows it: major.minor.revision.
QString ProgramVersion();

} // namespace qb
