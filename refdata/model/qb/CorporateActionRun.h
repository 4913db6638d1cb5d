#pragma once
// The corporate-actions window's work as operations. An approval run is a
// chain of them over one ChartingRun: a connection to each Charting
// database in turn, then one approval per action, then the end of the run;
// the window shows each step as it ends and asks its questions between two.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/CorporateActions.h"
#include "qb/Outcome.h"
#include "qb/RowsRead.h"

#include <QObject>
#include <QStringList>
#include <functional>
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
    using Part = CorporateActionPart;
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
    using Part = CorporateActionPart;
    QString logText;        // empty: nothing to log, nothing audited
    bool stopsPass = false; // the mark failed: the pass ends here, without a word
};
Outcome<RejectionStep> RejectCorporateAction(const Access& access, const CorporateAction& action);

// ---- the window's runs, each one action in steps named by Exit

// What the window shows while an approval runs, on its thread.
struct ApprovalShow {
    std::function<void(const QString& element)> connected;
    // A Charting database took no connection: true goes on without it,
    // false ends the run (its connections closed, nothing more said).
    std::function<bool(const QString& element)> goOnWithout;
    std::function<void(const Outcome<ApprovalStep>&)> approved;
    std::function<void(bool closed)> closed; // true: connections were open
};
struct ApprovalEnd {
    bool told = true;      // false: ended at the window's question, nothing to tell
    bool completed = true; // false: an approval stopped the run
    QStringList pending;   // the box's lines of actions left pending
};
// Each Charting database connected in turn, then each action approved in
// turn, then the connections closed (also after Exit's Stop, once one was
// tried). Refused when no Charting database took a connection.
async::Handle StartApproval(QObject* guard, const Access& access, QList<ChartingTarget> targets,
                            QList<CorporateAction> actions, QStringList listedDatabases,
                            ApprovalShow show,
                            std::function<void(const Outcome<ApprovalEnd>&)> ended);

// Each action rejected in turn; `rejected` gets each step. A failed step
// ends the run with its outcome; a mark that failed ends it done, with
// `false`: no further rejection, nothing more said.
async::Handle StartRejection(QObject* guard, const Access& access, QList<CorporateAction> actions,
                             std::function<void(const Outcome<RejectionStep>&)> rejected,
                             std::function<void(const Outcome<bool>&)> ended);

} // namespace qb
