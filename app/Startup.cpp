#include "qb/Startup.h"

#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/Com.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ProgramEnd.h"
#include "qb/Registry.h"
#include "qb/ScramblerClient.h"
#include "qb/Session.h"
#include "qb/Settings.h"
#include "qb/StartupBoxes.h"
#include "qb/VbRuntime.h"
#include "qb/cRegistry.h"
#include "qb/frmLogin.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <optional>
#include <stdexcept>

namespace qb {

namespace {

// The three shared connections and the configuration rows, opened and read
// off the GUI thread in the order start-up always took them.
// The connection whose failure stopped the opening (a failed part).
enum class SharedConnection { Current = 1, Backup, Historic };

struct SharedConnections {
    using Part = SharedConnection;
    ado::Connection current, backup, historic;
    QString configServers;
    QStringList chartingDatabases;
};
using SharedFailures = Outcome<SharedConnections>::Failures;

QString nameOf(SharedConnection which) {
    switch (which) {
    case SharedConnection::Current:
        return QStringLiteral("current");
    case SharedConnection::Backup:
        return QStringLiteral("backup");
    case SharedConnection::Historic:
        break;
    }
    return QStringLiteral("historic");
}

// A connection that did not open without an error fails with number 0 and no text.
bool openShared(ado::Connection& cn, const QString& connection, SharedConnection which,
                SharedFailures& failures) {
    try {
        cn.setProvider(QStringLiteral("SQLOLEDB"));
        cn.setConnectionTimeout(15);
        cn.open(connection, QString(), QString());
        if (cn.isOpen())
            return true;
        failures.add(DbFailure{}, which);
    } catch (const std::exception& error) {
        failures.add(DbFailure::Of(error, cn), which);
    }
    return false;
}

QString firstUserValue(ado::Connection& cn, const QString& key) {
    ado::Recordset rs =
        cn.execute(QStringLiteral("select UserValue from CommonData where UserKey = ?"), {key});
    return rs.eof() ? QString() : Trim(rs.field(QStringLiteral("UserValue")).text());
}

// Done though a connection failed: the session keeps the connections as they are.
Outcome<SharedConnections> OpenSharedConnections(const Access& access) {
    SharedConnections shared;
    SharedFailures failures;
    auto done = [&] { return Outcome<SharedConnections>::Done(shared, failures); };
    if (!openShared(shared.current, access.productionDB, SharedConnection::Current, failures) ||
        !openShared(shared.backup, access.replicationDB, SharedConnection::Backup, failures))
        return done();
    try {
        shared.configServers = firstUserValue(shared.backup, QStringLiteral("ConfigServers"));
        shared.chartingDatabases =
            Split(firstUserValue(shared.backup, QStringLiteral("ChartingDatabases")),
                  QStringLiteral("|"));
    } catch (const std::exception& error) {
        failures.add(DbFailure::Of(error, shared.backup), SharedConnection::Backup);
        return done();
    }
    openShared(shared.historic, access.historicDB, SharedConnection::Historic, failures);
    return done();
}

// The boxes keep their texts; the log names the setting.
void nameFailedSetting(const Session& session, SharedConnection which) {
    const Db db = which == SharedConnection::Current  ? Db::Current
                  : which == SharedConnection::Backup ? Db::Backup
                                                      : Db::Historic;
    Access::Of(session).logUnreachable(db);
}

void reportSharedFailure(const Session& session, const SharedFailures::Entry& failed) {
    const DbFailure& failure = failed.failure;
    const QString which = nameOf(failed.part);
    nameFailedSetting(session, failed.part);
    ShowSharedConnectionFailure(which, failure);
}

void ShowLogin(Session& session) {
    // What follows the login opens sessions of its own: the password check
    // and the main window's reads on the production and replicated
    // databases, the trader list beside them, the account editor on the web
    // database, Corporate Actions on its own, the reports on the historic
    // database; a report's permission read beside the Reports window and the
    // report's list. They are made, and each database's procedures read,
    // while the administrator types.
    async::OpenSessionsAhead(session.sProductionDB, 3);
    async::OpenSessionsAhead(session.sReplicationDB);
    async::OpenSessionsAhead(session.sWebDB);
    for (const QString* other : {&session.sCorpActionsDB, &session.sHistoricDB})
        if (!other->isEmpty())
            async::OpenSessionsAhead(*other);
    forms::Load<frmLogin>(session).show();
}

// The settings cannot be read, or the scrambler they need cannot be made: the
// box says which file, where and what to do. A class that is simply not
// registered keeps its run-time error.
class StartupStopped : public std::runtime_error {
public:
    explicit StartupStopped(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

[[noreturn]] void settingsUnreadable(QString why) {
    why.remove(QRegularExpression(QStringLiteral("^cannot read the registry: ")));
    throw StartupStopped(
        QStringLiteral("The console's settings cannot be read:") + kCrLf + why + kCrLf + kCrLf +
        QStringLiteral("Repair that file, or move it away, write the settings again with "
                       "qb-settings and register the Maskweave library again with regsvr; then "
                       "start the console again."));
}

// A damaged or unreadable hive file is never taken for absent settings.
void checkSettingsReadable() {
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, kUserAdminSection, 0, KEY_QUERY_VALUE, &key);
    if (rc == ERROR_SUCCESS)
        RegCloseKey(key);
    else if (rc != ERROR_FILE_NOT_FOUND)
        settingsUnreadable(QString::fromUtf8(QbRegLastError()));
}

void makeScrambler(std::optional<ScramblerClient>& scrambler) {
    try {
        scrambler.emplace();
    } catch (const ScramblerUnavailable& error) {
        if (error.result() == REGDB_E_READREGDB)
            settingsUnreadable(error.why());
        if (error.result() == REGDB_E_CLASSNOTREG)
            throw;
        throw StartupStopped(QStringLiteral("The password scrambler Maskweave cannot be made:") +
                             kCrLf + error.why() + kCrLf + kCrLf +
                             QStringLiteral("Register the Maskweave library again with regsvr "
                                            "(regsvr libMaskweave.so), then start the console "
                                            "again."));
    }
}

void readSettings(Session& session) {
    checkSettingsReadable();
    cRegistry registry;
    auto read = [&registry](const char* name, const QString& fallback) {
        registry.Default = fallback;
        registry.ClassKey = kHKEY_CURRENT_USER;
        registry.SectionKey = QString::fromLatin1(kUserAdminSection);
        registry.ValueKey = QString::fromLatin1(name);
        registry.ValueType = REG_SZ;
        return registry.Value().toString();
    };

    std::optional<ScramblerClient> scrambler;
    const QString production = read("ProductionDB", DefaultProductionDB());
    makeScrambler(scrambler);
    session.sProductionDB = scrambler->UnscrambleConnectionString(production);
    session.sReplicationDB =
        scrambler->UnscrambleConnectionString(read("ReplicationDB", DefaultReplicationDB()));
    session.sHistoricDB =
        scrambler->UnscrambleConnectionString(read("HistoricDB", DefaultHistoricDB()));
    session.sCorpActionsDB =
        scrambler->UnscrambleConnectionString(read("CorpActionsDB", DefaultCorpActionsDB()));
    session.sWebDB = scrambler->UnscrambleConnectionString(read("WebDB", DefaultWebDB()));
    session.sChartingDBName = read("ChartingDBName", DefaultChartingDBName());
    session.sChartingDBUsername = read("ChartingDBUsername", DefaultChartingDBUsername());
    const QString chartingPassword = read("ChartingDBPassword", DefaultChartingDBPassword());
    session.sChartingDBPassword =
        scrambler->Unscramble(chartingPassword, ScramblerClient::EffectiveSeed());
}

} // namespace

bool Main(Session& session) {
    try {
        readSettings(session);
    } catch (const StartupStopped& stopped) {
        ShowStartupStopped(stopped.text());
        return false;
    } catch (const std::exception& error) {
        ShowStartupRunTimeError(error);
        return false;
    }
    async::Run(
        // Delivered to the application object: start-up has no window yet.
        QCoreApplication::instance(),
        [access = Access::Of(session)] { return OpenSharedConnections(access); },
        [&session](const Outcome<SharedConnections>& opened) {
            if (!opened.isDone()) {
                if (opened.isFailed())
                    ShowSharedConnectionsFailure(opened.failure());
                End(1);
                return;
            }
            const SharedConnections& shared = opened.value();
            session.cnCurrent = shared.current;
            session.cnBackup = shared.backup;
            session.cnHistoric = shared.historic;
            if (!opened.failedParts().empty()) {
                reportSharedFailure(session, *opened.failedParts().begin());
                End(1);
                return;
            }
            session.sConfigServers = shared.configServers;
            session.aChartingDatabases = shared.chartingDatabases;
            ShowLogin(session);
        });
    // While the connections open, the login window is built hidden and drawn
    // off screen (its fonts and style made ready), so it shows at once.
    forms::Load<frmLogin>(session).grab();
    return true;
}

} // namespace qb
