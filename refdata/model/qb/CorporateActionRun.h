#pragma once
// The corporate-actions window's work as operations. An approval run is a
// chain of them over one ChartingRun: a connection to each Charting
// database in turn, then one approval per action, then the end of the run;
// the window shows each step as it ends and asks its questions between two.
#include "qb/Access.h"
#include "qb/CorporateActions.h"
#include "qb/Outcome.h"
#include "qb/RowsRead.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qb {

// The parts that fail while the rest goes on: a step's audit record, and the
// list of actions (those read before it failed are delivered).
enum class CorporateActionPart { Audit = 1, Actions };

struct CorporateActionList {
    using Part = CorporateActionPart;
    bool connected = true;          // false: the corporate-actions database took no connection
    QList<CorporateAction> actions; // CorporateActionPart::Actions when not all were read
};
Outcome<CorporateActionList> ReadCorporateActions(const Access& access);

// One element of the Charting host list and how to reach it; no connection
// text when the element names no host that can be reached.
struct ChartingTarget {
    QString element;
    QString connectionString;
};

// The open Charting connections of one approval run, in the order opened.
// One operation at a time works on it.
class ChartingRun {
public:
    ChartingRun() = default;
    ~ChartingRun();
    ChartingRun(const ChartingRun&) = delete;
    ChartingRun& operator=(const ChartingRun&) = delete;

    bool connect(const ChartingTarget& target);
    bool empty() const { return open_.empty(); }
    // Closes every connection, errors ignored; false when none was open.
    bool close();

    struct Open {
        QString database; // the host list's element, trimmed
        ado::Connection cn;
    };
    const std::vector<Open>& connections() const { return open_; }

private:
    std::vector<Open> open_;
};

// True when the Charting database took the connection.
Outcome<bool> OpenChartingDatabase(const std::shared_ptr<ChartingRun>& run,
                                   const ChartingTarget& target);

// One approved action: applied on every open Charting database that does
// not have it yet, in order, each one reached recorded; logged and audited
// when it reached one now or every listed database has it; marked approved
// once every listed database has it.
struct ApprovalStep {
    QString logText;       // empty: nothing to log, nothing audited
    QString pendingLine;   // the box's line of an action left pending; empty when none
    bool stopsRun = false; // the run ends here, with its error box
};
Outcome<ApprovalStep> ApproveOnCharting(const Access& access,
                                        const std::shared_ptr<ChartingRun>& run,
                                        const CorporateAction& action,
                                        const QStringList& listedDatabases);

// True when connections were open and are now closed.
Outcome<bool> EndChartingRun(const std::shared_ptr<ChartingRun>& run);

// One rejected action: logged and audited when of a known kind, then marked
// rejected.
struct RejectionStep {
    QString logText;        // empty: nothing to log, nothing audited
    bool stopsPass = false; // the mark failed: the pass ends here, without a word
};
Outcome<RejectionStep> RejectCorporateAction(const Access& access, const CorporateAction& action);

} // namespace qb
