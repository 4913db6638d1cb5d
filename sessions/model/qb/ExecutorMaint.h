#pragma once
// The executor consistency checks, each a procedure without parameters run on
// a connection of the object's own (260 s to open, 500 s per check) to one of
// the core's databases. It shows nothing: the window tells its failures.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QString>
#include <array>
#include <optional>

namespace qb {

// The box of a connection that could not be opened (the string is never shown).
inline constexpr const char* kExecutorConnectFailure =
    "Can not open DB connection for ex. maintenance ";

class ExecutorMaint {
public:
    // Connects to the databases `access` reaches.
    explicit ExecutorMaint(Access access) : access_(std::move(access)) {}

    // DatabaseType codes of Init.
    enum DatabaseType { Current = 1, Historic = 2, Backup = 3 };
    static constexpr int kConnectTimeout = 260;
    static constexpr int kCheckTimeout = 500;

    // (Re)opens the connection on that database's connection string; a code
    // other than 1 to 3 keeps the database as it was. False after a failure.
    bool Init(int databaseType);
    bool connected() const { return bConnected; }

    // The rows of the check of a window's option 1 to 5 (`index` 0 to 4);
    // nothing while not connected, nothing after a failure (then
    // checkFailure() holds its box: the check's text, a line break, the
    // description).
    std::optional<ado::Recordset> RunCheck(int index);
    // The text report of that check's rows; nothing where RunCheck gives none.
    // A NULL where the check allows none is raised.
    std::optional<QString> CheckReport(int index);
    // The box of the last check's failure; empty when it ran.
    const QString& checkFailure() const { return checkFailure_; }

private:
    void ConnectDatabase();

    Access access_;
    int databaseType_ = 0;
    bool bConnected = false;
    std::optional<Db> database_; // none until a code names one
    QString checkFailure_;
    ado::Connection cnData;
    std::array<std::optional<ado::Command>, 5> commands_;
};

// One run of the executor maintenance window's GO: the backup database
// connected, then the check of option `check` (1 to 5; 0: none) and its
// report, each failure as the window tells it.
struct ExecutorCheckRun {
    bool connected = false;
    QString checkFailure;          // the check's own box; empty when none
    std::optional<QString> report; // the check's text
    QString reportFailure;         // the description of the window's box when there is no text
};
Outcome<ExecutorCheckRun> RunExecutorCheck(const Access& access, int check);

} // namespace qb
