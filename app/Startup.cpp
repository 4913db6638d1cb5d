#include "qb/Startup.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ProgramEnd.h"
#include "qb/Registry.h"
#include "qb/ScramblerClient.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/Settings.h"
#include "qb/VbRuntime.h"
#include "qb/cRegistry.h"
#include "qb/frmLogin.h"

#include <optional>

namespace qb {

namespace {

// The boxes of a failed shared connection. Always stops start-up.
void reportConnectionFailure(const QString& which, int32_t number, const QString& description,
                             const QList<ado::Error>& errors) {
    MsgBox(QStringLiteral("Connection error to ") + which + QStringLiteral(" database.") + kCrLf +
               QString::number(number) + kCrLf + description,
           vbOKOnly + vbCritical);
    if (errors.isEmpty())
        return;
    QString text;
    for (const ado::Error& error : errors)
        text += QStringLiteral("Error #") + QString::number(error.number) + QLatin1Char(' ') +
                error.description + kCrLf + QStringLiteral("NativeError: ") +
                QString::number(error.nativeError) + kCrLf + QStringLiteral("SQLState: ") +
                error.sqlState + kCrLf + QStringLiteral("Reported by: ") + error.source + kCrLf +
                QStringLiteral("Help file: ") + error.helpFile + kCrLf +
                QStringLiteral("Help Context ID: ") + QString::number(error.helpContext) + kCrLf +
                QStringLiteral("Application will be shutdown");
    MsgBox(text, vbOKOnly);
    End(1);
}

void reportConnectionFailure(const QString& which, const std::exception& error,
                             const ado::Connection& failing) {
    setCurrentErrorFrom(error);
    const RuntimeError current = currentError();
    reportConnectionFailure(which, current.number(), current.description(),
                            ProviderErrorsOf(current, failing));
}

bool openShared(ado::Connection& cn, const QString& connection, const QString& which) {
    try {
        cn.setProvider(QStringLiteral("SQLOLEDB"));
        cn.setConnectionTimeout(15);
        cn.open(connection, QString(), QString());
        if (cn.isOpen())
            return true;
        reportConnectionFailure(which, 0, QString(), {});
    } catch (const std::exception& error) {
        reportConnectionFailure(which, error, cn);
    }
    return false;
}

QString firstUserValue(ado::Connection& cn, const QString& key) {
    ado::Recordset rs =
        cn.execute(QStringLiteral("select UserValue from CommonData where UserKey = ?"), {key});
    return rs.eof() ? QString() : Trim(rs.field(QStringLiteral("UserValue")).text());
}

void readSettings(Session& session) {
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
    scrambler.emplace();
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
    } catch (const std::exception& error) {
        setCurrentErrorFrom(error);
        MsgBox(QStringLiteral("Run-time error '") + QString::number(currentError().number()) +
                   QStringLiteral("':") + kCrLf + kCrLf + currentError().description(),
               vbOKOnly + vbCritical);
        return false;
    }

    if (!openShared(session.cnCurrent, session.sProductionDB, QStringLiteral("current")))
        return false;
    if (!openShared(session.cnBackup, session.sReplicationDB, QStringLiteral("backup")))
        return false;
    try {
        session.sConfigServers = firstUserValue(session.cnBackup, QStringLiteral("ConfigServers"));
        session.aChartingDatabases =
            Split(firstUserValue(session.cnBackup, QStringLiteral("ChartingDatabases")),
                  QStringLiteral("|"));
    } catch (const std::exception& error) {
        reportConnectionFailure(QStringLiteral("backup"), error, session.cnBackup);
        return false;
    }
    if (!openShared(session.cnHistoric, session.sHistoricDB, QStringLiteral("historic")))
        return false;

    // What follows the login opens sessions of its own: the privilege reads
    // and the trader list on the production database, the account editor on
    // the web database. They are made while the administrator types.
    ado::OpenSessionsAhead(session.sProductionDB, 2);
    ado::OpenSessionsAhead(session.sWebDB);
    try {
        InitServerTypes();
        frmLogin& login = LoginWindow();
        login.show();
    } catch (const std::exception& error) {
        reportConnectionFailure(QStringLiteral("historic"), error, session.cnHistoric);
        return false;
    }
    return true;
}

} // namespace qb
