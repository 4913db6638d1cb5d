/*
 * Runs five stored check procedures on a chosen database and turns their rows into report text.
 * Init picks the database and opens the connection; CheckReport then goes through RunCheck, which
 * returns nothing while bConnected is false. A failure to connect or to run a check ends in a
 * message box, not in an exception for the caller.
 */
#include "qb/ExecutorMaint.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/ExecutorReport.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {
struct CheckProcedure {
    const char* procedure;
    const char* errorText;
};
// The check index picks a row here, a slot in commands_ and the value of ExecutorCheckOf, so the
// order and the number of rows must agree with both.
constexpr CheckProcedure kCheckProcedures[] = {
    {"UA_CheckLoadBalanceExecutor", "error to load balance executor"},
    {"UA_CheckLastExecutorInsert", "error to check last executor insert"},
    {"UA_CheckLoadBalanceByUser", "error to load balance by user"},
    {"UA_ChecktkIDRanges", "error to check id ranges"},
    {"UA_CheckTrainingModules", "error to check training modules"},
};
} // namespace

bool ExecutorMaint::Init(int databaseType) {
    databaseType_ = databaseType;
    ConnectDatabase();
    return bConnected;
}

void ExecutorMaint::ConnectDatabase() {
    try {
        // Init can be called again for another database, so a connection still open is closed
        // before the new string is set.
        if (cnData.isOpen())
            cnData.close();
        switch (databaseType_) {
        case Current:
            connectionString_ = session_.sProductionDB;
            break;
        case Historic:
            connectionString_ = session_.sHistoricDB;
            break;
        case Backup:
            connectionString_ = session_.sReplicationDB;
            break;
        default:
            break;
        }
        cnData.setConnectionString(connectionString_);
        cnData.setConnectionTimeout(kConnectTimeout);
        cnData.open();
        bConnected = cnData.isOpen();
    } catch (const std::exception&) {
        bConnected = false;
    }
    // Covers both ways to fail: an exception, and an open that returns without an open connection.
    if (!bConnected)
        MsgBox(QStringLiteral("Can not open DB connection for ex. maintenance "));
}

std::optional<ado::Recordset> ExecutorMaint::RunCheck(int index) {
    if (!bConnected || index < 0 || index >= static_cast<int>(commands_.size()))
        return std::nullopt;
    const CheckProcedure& check = kCheckProcedures[index];
    try {
        std::optional<ado::Command>& cmd = commands_[static_cast<size_t>(index)];
        // Each command is set up on its first run and kept for later ones.
        if (!cmd) {
            cmd.emplace();
            cmd->setCommandText(QString::fromLatin1(check.procedure));
            cmd->setCommandType(ado::adCmdStoredProc);
            cmd->setCommandTimeout(kCheckTimeout);
        }
        // Set on every run, since a kept command may date from before the last Init.
        cmd->setActiveConnection(cnData);
        return cmd->execute();
    } catch (const std::exception& error) {
        // Stored first, because the message below takes its description from currentError().
        setCurrentErrorFrom(error);
        MsgBox(QString::fromLatin1(check.errorText) + QStringLiteral("\r\n") +
               currentError().description());
        return std::nullopt;
    }
}

std::optional<QString> ExecutorMaint::CheckReport(int index) {
    std::optional<ado::Recordset> rows = RunCheck(index);
    if (!rows)
        return std::nullopt;
    // The text is made while the recordset is still open, since the report reads from it.
    const QString text = ExecutorCheckReport(ExecutorCheckOf(index), *rows);
    rows->close();
    return text;
}

} // namespace qb
