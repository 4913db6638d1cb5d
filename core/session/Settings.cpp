/*
 * Builds the default connection strings, with passwords read from the machine's part of the
 * registry, and describes in the log which setting led to a database that could not be reached.
 * Hosts, login and charting names are fixed at build time, while the passwords are looked up at
 * each call. The log text names server, port, database, login and encryption but leaves the
 * password out.
 */
#include "qb/Settings.h"

#include "ado/ConnectionString.h"
#include "ado/Encryption.h"
#include "qb/Registry.h"
#include "qb/cRegistry.h"

#include <QDebug>

namespace qb {

namespace {

// A value that holds ";" or starts with a quote or blank is quoted, so it stays one item.
QString itemValue(const QString& value) {
    // A blank at the end also calls for quotes. A quote inside the value does not by itself, and
    // an empty value passes unchanged.
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
        !value.startsWith(QLatin1Char('\'')) && !value.startsWith(QLatin1Char(' ')) &&
        !value.endsWith(QLatin1Char(' ')))
        return value;
    QString quoted = value;
    // Quotes inside are doubled so that they do not end the item early: a;"b becomes "a;""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString connectionString(const QString& dataSource, const QString& catalog,
                         const QString& passwordSetting) {
    // Only the password goes through itemValue, so host and catalog must not contain a ";"
    // themselves. A password missing from the registry leaves an empty Password item.
    return QStringLiteral("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=") + dataSource +
           QStringLiteral(";Initial Catalog=") + catalog + QStringLiteral(";User Id=") +
           QStringLiteral(QB_DEFAULT_DB_LOGIN) + QStringLiteral(";Password=") +
           itemValue(ReadMachineSetting(passwordSetting)) + QLatin1Char(';');
}

bool settingIsSet(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kUserAdminSection, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    // Null buffers ask only whether the value exists; its content is not read. A section that
    // cannot be opened counts as not set.
    const bool set =
        RegQueryValueEx(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

// Where a connection string goes, without its password.
QString serverOf(const QString& connection) {
    try {
        const ado::ConnectionString cs = ado::ConnectionString::parse(connection);
        const QString mode = ado::Encryption::of(cs).sslMode;
        // The arguments go in with one arg call, so a "%1" inside a host or database name is not
        // taken for a placeholder. A port of 0 or less is shown as 5432.
        return QStringLiteral("server %1, port %2, database %3, login %4, encryption %5")
            .arg(cs.host, cs.port > 0 ? QString::number(cs.port) : QStringLiteral("5432"),
                 cs.initialCatalog, cs.userId,
                 mode.isEmpty() ? QStringLiteral("when the server offers it")
                                : QStringLiteral("SSL Mode ") + mode);
    } catch (const std::exception&) {
        // The text of the exception is not passed on, and the caller still gets something to log.
        return QStringLiteral("a connection string that cannot be read");
    }
}

} // namespace

void LogUnreachableSetting(const QString& database, const char* setting,
                           const QString& connection) {
    const QString hive = QString::fromStdString(reg::hiveFilePath(HKEY_CURRENT_USER));
    // Tells a value the user's registry holds from a built-in default, so the reader of the log
    // knows whether there is an entry to correct; both forms name the file behind the registry.
    const QString source =
        settingIsSet(setting)
            ? QStringLiteral("the setting %1 of HKEY_CURRENT_USER\\%2 (%3)")
                  .arg(QLatin1String(setting), QLatin1String(kUserAdminSection), hive)
            : QStringLiteral("the built-in default of the setting %1, which %2 does not hold")
                  .arg(QLatin1String(setting), hive);
    qWarning().noquote() << QStringLiteral(
                                "QuellborneAdmin: the %1 database could not be reached with %2: %3")
                                .arg(database, source, serverOf(connection));
}

// Reads from HKEY_LOCAL_MACHINE, unlike ReadUserSetting, which reads the same section under
// HKEY_CURRENT_USER. A missing value gives an empty string, the same as one stored empty.
QString ReadMachineSetting(const QString& name) {
    cRegistry registry;
    registry.Default = QString();
    registry.ClassKey = kHKEY_LOCAL_MACHINE;
    registry.SectionKey = QString::fromLatin1(kUserAdminSection);
    registry.ValueKey = name;
    registry.ValueType = REG_SZ;
    return registry.Value().toString();
}

QString DefaultProductionDB() {
    // Built anew at each call, so a password changed in the registry is picked up by the next one.
    return connectionString(QStringLiteral(QB_DEFAULT_PRODUCTION_HOST),
                            QStringLiteral("Marrowvale"), QStringLiteral("ProductionDBPassword"));
}

QString DefaultReplicationDB() {
    return connectionString(QStringLiteral(QB_DEFAULT_REPLICATION_HOST),
                            QStringLiteral("Marrowvale"), QStringLiteral("ReplicationDBPassword"));
}

QString DefaultHistoricDB() {
    return connectionString(QStringLiteral(QB_DEFAULT_HISTORIC_HOST), QStringLiteral("BackOffice"),
                            QStringLiteral("HistoricDBPassword"));
}

QString DefaultCorpActionsDB() {
    return connectionString(QStringLiteral(QB_DEFAULT_CORPACTIONS_HOST),
                            QStringLiteral("CorporateActions"),
                            QStringLiteral("CorpActionsDBPassword"));
}

// The charting database is given as separate name, login and password instead of a connection
// string, so its password is not quoted by itemValue.
QString DefaultChartingDBName() {
    return QStringLiteral(QB_DEFAULT_CHARTING_DB);
}
QString DefaultChartingDBUsername() {
    return QStringLiteral(QB_DEFAULT_CHARTING_LOGIN);
}
QString DefaultChartingDBPassword() {
    return ReadMachineSetting(QStringLiteral("ChartingDBPassword"));
}

QString DefaultWebDB() {
    // The port follows the host after a comma, the way SQL Server data sources write it.
    return connectionString(QStringLiteral(QB_DEFAULT_WEB_HOST) + QStringLiteral(",1433"),
                            QStringLiteral("BackOffice"), QStringLiteral("WebDBPassword"));
}

} // namespace qb
