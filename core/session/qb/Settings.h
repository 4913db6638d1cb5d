#pragma once
// The console's settings: text values of the user's section
// HKEY_CURRENT_USER\Software\Quellborne Trading\UserAdmin, each with a default
// of the build. The defaults carry no password: the password item of a default
// connection string is the machine's value of the same section
// (HKEY_LOCAL_MACHINE\Software\Quellborne Trading\UserAdmin) named after the
// setting with "Password" added (ProductionDBPassword, ReplicationDBPassword,
// HistoricDBPassword, CorpActionsDBPassword, WebDBPassword: scrambled, as a
// stored string's password), and the default
// Charting password is the machine's ChartingDBPassword (scrambled). A missing
// machine value gives an empty password.
#include <QString>

namespace qb {

QString DefaultProductionDB();
QString DefaultReplicationDB();
QString DefaultHistoricDB();
QString DefaultCorpActionsDB();
QString DefaultChartingDBName();
QString DefaultChartingDBUsername();
QString DefaultChartingDBPassword();
QString DefaultWebDB();

// A text value of the machine's section, empty when missing.
QString ReadMachineSetting(const QString& name);

// Logs that the `database` database ("current", "web", ...) could not be
// reached with the connection string of `setting` ("WebDB"): whether the
// user's section holds that setting or its built-in default was taken, and
// where the string goes, never its password. The boxes keep their texts;
// whoever set up the workstation learns here which setting to mend.
void LogUnreachableSetting(const QString& database, const char* setting, const QString& connection);

} // namespace qb
