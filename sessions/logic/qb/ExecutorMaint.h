#pragma once
// The executor consistency checks, each a procedure without parameters run on
// a connection of the object's own (260 s to open, 500 s per check) to one of
// the core's databases.
#include "ado/Ado.h"

#include <QString>
#include <array>
#include <optional>

namespace qb {

class Session;

class ExecutorMaint {
public:
    // Connects to the databases of this session.
    explicit ExecutorMaint(const Session& session) : session_(session) {}

    // DatabaseType codes of Init.
    enum DatabaseType { Current = 1, Historic = 2, Backup = 3 };
    static constexpr int kConnectTimeout = 260;
    static constexpr int kCheckTimeout = 500;

    // (Re)opens the connection on that database's connection string; a code
    // other than 1 to 3 keeps the string as it was. False after a failure, with
    // a box that never shows the string.
    bool Init(int databaseType);
    bool connected() const { return bConnected; }

    // Each check's rows; nothing while not connected (no box), nothing after
    // a failure (its box: the check's text, a line break, the description).
    std::optional<ado::Recordset> CheckLoadBalanceExecutor() { return RunCheck(0); }
    std::optional<ado::Recordset> CheckLastExecutorInsert() { return RunCheck(1); }
    std::optional<ado::Recordset> CheckLoadBalanceByUser() { return RunCheck(2); }
    std::optional<ado::Recordset> ChecktkIDRanges() { return RunCheck(3); }
    std::optional<ado::Recordset> CheckTrainingModules() { return RunCheck(4); }
    // The check of a window's option 1 to 5.
    std::optional<ado::Recordset> RunCheck(int index);
    // The text report of that check's rows; nothing where RunCheck gives none.
    std::optional<QString> CheckReport(int index);

private:
    void ConnectDatabase();

    const Session& session_;
    int databaseType_ = 0;
    bool bConnected = false;
    QString connectionString_;
    ado::Connection cnData;
    std::array<std::optional<ado::Command>, 5> commands_;
};

} // namespace qb
