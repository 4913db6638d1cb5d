#include "qb/Settings.h"

#include "qb/Registry.h"
#include "qb/cRegistry.h"

namespace qb {

namespace {

// A value that holds ";" or starts with a quote or blank is quoted, so it stays one item.
QString itemValue(const QString& value) {
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
        !value.startsWith(QLatin1Char('\'')) && !value.startsWith(QLatin1Char(' ')) &&
        !value.endsWith(QLatin1Char(' ')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString connectionString(const QString& dataSource, const QString& catalog,
                         const QString& passwordSetting) {
    return QStringLiteral("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=") + dataSource +
           QStringLiteral(";Initial Catalog=") + catalog + QStringLiteral(";User Id=") +
           QStringLiteral(QB_DEFAULT_DB_LOGIN) + QStringLiteral(";Password=") +
           itemValue(ReadMachineSetting(passwordSetting)) + QLatin1Char(';');
}

} // namespace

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
    return connectionString(QStringLiteral(QB_DEFAULT_WEB_HOST) + QStringLiteral(",1433"),
                            QStringLiteral("BackOffice"), QStringLiteral("WebDBPassword"));
}

} // namespace qb
