/*
 * Runs one of five stored procedures on a connection held by the object and turns its rows into a
 * text report. RunExecutorCheck drives the sequence: a fresh object, Init on the backup database,
 * then CheckReport, which goes through RunCheck. Init must have succeeded before a check gives
 * rows. Failures end up as text in the returned run, whose outcome is Done on each return path.
 */
#include "qb/ExecutorMaint.h"

#include "qb/ExecutorReport.h"

namespace qb {

namespace {
struct CheckProcedure {
    const char* procedure;
    const char* errorText;
};
// The order is the check index: it must match the report layouts in ExecutorReport.cpp and the
// five slots of commands_.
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
        if (cnData.isOpen())
            cnData.close();
        switch (databaseType_) {
        case Current:
            database_ = Db::Current;
            break;
        case Historic:
            database_ = Db::Historic;
            break;
        case Backup:
            database_ = Db::Backup;
            break;
        default:
            break;
        }
        // Replaced before the open, so a failed open does not leave the previous database's
        // connection in place.
        cnData = ado::Connection();
        if (database_)
            cnData = access_.open(*database_, kConnectTimeout);
        bConnected = cnData.isOpen();
    } catch (const std::exception&) {
        bConnected = false;
    }
}

std::optional<ado::Recordset> ExecutorMaint::RunCheck(int index) {
    checkFailure_.clear();
    if (!bConnected || index < 0 || index >= static_cast<int>(commands_.size()))
        return std::nullopt;
    const CheckProcedure& check = kCheckProcedures[index];
    try {
        std::optional<ado::Command>& cmd = commands_[static_cast<size_t>(index)];
        if (!cmd) {
            cmd.emplace();
            cmd->setCommandText(QString::fromLatin1(check.procedure));
            cmd->setCommandType(ado::adCmdStoredProc);
            cmd->setCommandTimeout(kCheckTimeout);
        }
        // Set on each run, since the command is kept between runs while Init replaces cnData.
        cmd->setActiveConnection(cnData);
        return cmd->execute();
    } catch (const std::exception& error) {
        checkFailure_ = QString::fromLatin1(check.errorText) + QStringLiteral("\r\n") +
                        DbFailure::Of(error, cnData).description;
        return std::nullopt;
    }
}

std::optional<QString> ExecutorMaint::CheckReport(int index) {
    std::optional<ado::Recordset> rows = RunCheck(index);
    if (!rows)
        return std::nullopt;
    const QString text = ExecutorCheckReport(ExecutorCheckOf(index), *rows);
    rows->close();
    return text;
}

// Check 0 only tests the connection; checks 1 to 5 become indexes 0 to 4, so check 4 runs
// UA_ChecktkIDRanges.
Outcome<ExecutorCheckRun> RunExecutorCheck(const Access& access, int check) {
    ExecutorCheckRun run;
    ExecutorMaint maint(access);
    run.connected = maint.Init(ExecutorMaint::Backup);
    if (!run.connected || check == 0)
        return Outcome<ExecutorCheckRun>::Done(run);
    try {
        run.report = maint.CheckReport(check - 1);
        run.checkFailure = maint.checkFailure();
        if (!run.report)
            run.reportFailure = QStringLiteral("Object variable or With block variable not set");
    } catch (const std::exception& error) {
        // RunCheck handles its own failures; this one catches those raised while the rows are read
        // into the report.
        run.reportFailure = DbFailure::Of(error).description;
    }
    return Outcome<ExecutorCheckRun>::Done(run);
}

} // namespace qb
