/*
 * Reads the corporate actions and carries out their approval or rejection as sequences of steps in
 * the background. An approval opens a connection to each charting target, applies every action to
 * the connected databases that lack it, records each success in the corporate actions database and
 * finally closes the connections. ChartingRun owns those connections, and a shared state object
 * lets one step tell the later ones to pass over their work. A rejection touches no charting
 * database: it audits the decision and marks the action. Failed audits are collected beside the
 * result and do not stop a run.
 */
#include "qb/CorporateActionRun.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/CorporateActionCalls.h"
#include "qb/Sequence.h"

namespace qb {

namespace {

// Both limits are in seconds, so a single command may run for ten minutes.
constexpr int kConnectTimeout = 15;
constexpr int kCommandTimeout = 600;

ado::Connection OpenCorporateActions(const Access& access) {
    ado::Connection cn = access.open(Db::CorpActions, kConnectTimeout);
    cn.setCommandTimeout(kCommandTimeout);
    return cn;
}

// The audit record goes to the trading database; a failure is shown and the
// run goes on.
void AuditDecision(const Access& access, const QString& details,
                   PartFailures<CorporateActionPart>& failed) {
    // Opening the connection can fail before there is anything to audit with, so that error is
    // added under the same Audit part as a failed write.
    try {
        ado::Connection cn = access.open(Db::Current);
        AuditOrAdd(cn, access, AuditCorporateAction, details, failed, CorporateActionPart::Audit);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), CorporateActionPart::Audit);
    }
}

} // namespace

// A database that cannot be reached is a normal result here: the list comes back empty with
// connected set to false. Failures while reading the rows travel beside the list instead.
Outcome<CorporateActionList> ReadCorporateActions(const Access& access) {
    CorporateActionList list;
    ado::Connection cn;
    try {
        // The error is dropped on purpose, since the check of isOpen below covers a throw as well
        // as an opening that ended without a connection.
        cn = OpenCorporateActions(access);
    } catch (const std::exception&) {
    }
    if (!cn.isOpen()) {
        list.connected = false;
        return Outcome<CorporateActionList>::Done(std::move(list));
    }
    PartFailures<CorporateActionPart> failed;
    list.actions = RowsOf(LoadCorporateActions(cn), cn, failed, CorporateActionPart::Actions);
    return Outcome<CorporateActionList>::Done(std::move(list), std::move(failed));
}

// ---------------------------------------------------------------- Charting connections

ChartingRun::~ChartingRun() {
    // Connections still open when the last owner lets go are closed here; after an earlier close()
    // this does nothing.
    close();
}

// Every way to fail, whether an empty connection string, an exception or a connection that did not
// open, gives false and leaves the list of open connections as it was.
bool ChartingRun::connect(const ChartingTarget& target) {
    if (target.connectionString.isEmpty())
        return false;
    ado::Connection cn;
    try {
        cn.setProvider(QStringLiteral("SQLOLEDB"));
        cn.setConnectionTimeout(kConnectTimeout);
        cn.setCommandTimeout(kCommandTimeout);
        async::Track(cn); // a cancel stops the opening too
        cn.open(target.connectionString);
    } catch (const std::exception&) {
        return false;
    }
    if (!cn.isOpen())
        return false;
    // The trimmed element becomes the database's name, which is later compared with the recorded
    // names and written to them, so stray spaces would make one database look like two.
    open_.push_back({target.element.trimmed(), cn});
    return true;
}

// Returns whether there was anything to close, so a second call gives false. An error on one
// connection is ignored so that the others still get closed.
bool ChartingRun::close() {
    if (open_.empty())
        return false;
    for (Open& charting : open_) {
        try {
            charting.cn.close();
        } catch (const std::exception&) {
        }
    }
    open_.clear();
    return true;
}

Outcome<bool> OpenChartingDatabase(const std::shared_ptr<ChartingRun>& run,
                                   const ChartingTarget& target) {
    return Outcome<bool>::Done(run->connect(target));
}

Outcome<bool> EndChartingRun(const std::shared_ptr<ChartingRun>& run) {
    return Outcome<bool>::Done(run->close());
}

// ---------------------------------------------------------------- approving and rejecting

Outcome<ApprovalStep> ApproveOnCharting(const Access& access,
                                        const std::shared_ptr<ChartingRun>& run,
                                        const CorporateAction& action,
                                        const QStringList& listedDatabases) {
    // Brings one action to every connected database that lacks it, then compares the result with
    // the full list to decide between approved and pending. Example: A has it already, B and C are
    // connected too, and A to D are listed. A is skipped, B succeeds and C throws. Now holds B,
    // missing holds C and D, the log and audit texts are written, the status stays untouched and
    // the run stops.
    ApprovalStep step;
    Outcome<ApprovalStep>::Failures failed;
    if (!action.isSymbolChange() && !action.isSplit())
        return Outcome<ApprovalStep>::Done(step);
    try {
        ado::Connection corp = OpenCorporateActions(access);
        ApprovalReach reach;
        reach.before = CorporateActionAppliedTo(corp, action.ID);
        // Starts as the databases recorded earlier and grows with each success, while reach.before
        // stays unchanged for the wording of the log.
        QStringList has = reach.before;
        bool applied = true;
        for (const ChartingRun::Open& charting : run->connections()) {
            // This check makes a repeated approval possible: a database that already has the
            // action must not get it twice, as a split would be applied again.
            if (has.contains(charting.database, Qt::CaseInsensitive))
                continue;
            async::Track(charting.cn);
            try {
                ApplyCorporateAction(charting.cn, action, kCommandTimeout);
            } catch (const std::exception&) {
                // The remaining connections are not tried for this action; those already done keep
                // their record.
                applied = false;
                break;
            }
            // Recorded right after each database and not once at the end, so a failure further on
            // does not lose the successes before it.
            SetCorporateActionAppliedTo(corp, action.ID, charting.database, access.adminUser);
            has << charting.database;
            reach.now << charting.database;
        }
        for (const QString& database : listedDatabases)
            if (!has.contains(database, Qt::CaseInsensitive))
                reach.missing << database;
        // An action becomes approved once every listed Charting database has
        // it; until then it stays pending and is named in the closing box.
        if (!reach.now.isEmpty() || (applied && reach.complete())) {
            // Reached as well when nothing new was applied because every listed database had the
            // action already: the status is still to be set, and that decision is logged too. With
            // nothing applied and something missing, only the pending line is made.
            step.logText = ApprovalLogText(action, reach);
            AuditDecision(access, ApprovalAuditText(action, reach), failed);
        }
        if (applied && reach.complete())
            SetCorporateActionStatus(corp, action.ID, 1, access.adminUser);
        else
            step.pendingLine = PendingLine(action, reach.missing);
        step.stopsRun = !applied;
    } catch (const std::exception&) {
        // Catches errors of the corporate actions database, such as a failed opening, record or
        // status. Texts already put in the step are still returned.
        step.stopsRun = true;
    }
    return Outcome<ApprovalStep>::Done(step, std::move(failed));
}

Outcome<RejectionStep> RejectCorporateAction(const Access& access, const CorporateAction& action) {
    RejectionStep step;
    Outcome<RejectionStep>::Failures failed;
    step.logText = DecisionText(action, false);
    // The text is empty for an event that is neither a symbol change nor a split; such an action
    // is marked without an audit record.
    if (!step.logText.isEmpty())
        AuditDecision(access, step.logText + QStringLiteral(" for charting data"), failed);
    try {
        ado::Connection corp = OpenCorporateActions(access);
        // Code -1 marks the action as rejected. The audit comes before this call, so it is written
        // even if the mark then fails.
        SetCorporateActionStatus(corp, action.ID, -1, access.adminUser);
    } catch (const std::exception&) {
        step.stopsPass = true;
    }
    return Outcome<RejectionStep>::Done(step, std::move(failed));
}

// ---------------------------------------------------------------- the runs

namespace {
// Shared by all steps of one approval through a shared_ptr that each callback holds, so it lives
// as long as the last of them.
struct ApprovalState {
    std::shared_ptr<ChartingRun> charting = std::make_shared<ChartingRun>();
    ApprovalEnd end;
    bool ending = false; // the rest of the run is passed over
};
} // namespace

async::Handle StartApproval(QObject* guard, const Access& access, QList<ChartingTarget> targets,
                            QList<CorporateAction> actions, QStringList listedDatabases,
                            ApprovalShow show,
                            std::function<void(const Outcome<ApprovalEnd>&)> ended) {
    // The steps are queued in a fixed order: one connection per target, the check that at least
    // one opened, one write per action, and the closing. Nothing is removed from the queue when
    // the run has to end early; the steps look at state->ending and return an empty result.
    auto state = std::make_shared<ApprovalState>();
    Sequence approval(guard, QStringLiteral("An approval of corporate actions"));
    for (const ChartingTarget& target : targets)
        approval.run(
            [state, target] {
                return state->ending ? Outcome<bool>::Done(false)
                                     : OpenChartingDatabase(state->charting, target);
            },
            [state, show, element = target.element](const Outcome<bool>& connected) {
                // After the user has declined to go on, the remaining targets must not bring up
                // the same question again.
                if (state->ending)
                    return;
                if (connected.value())
                    show.connected(element);
                else if (!show.goOnWithout(element)) {
                    state->ending = true;
                    state->end.told = false;
                }
            });
    approval.deliver([state](Sequence::Next next) {
        // A run that is already ending goes on without this message, because the user has just
        // been asked. An empty list of targets is refused here too.
        if (!state->ending && state->charting->empty())
            return next(Outcome<>::Refused(Outcome<>::Refusal(
                QStringLiteral("Connections could not be established with any of the "
                               "charting databases."),
                vbOKOnly, QStringLiteral("Error"))));
        next();
    });
    for (const CorporateAction& action : actions)
        approval.write(
            [state, access, action, listedDatabases]() -> Outcome<ApprovalStep> {
                if (state->ending)
                    return Outcome<ApprovalStep>::Done(ApprovalStep());
                const Outcome<ApprovalStep> step =
                    ApproveOnCharting(access, state->charting, action, listedDatabases);
                if (step.isDone())
                    return step;
                // A step that could not run stops the run like one that failed.
                ApprovalStep stops;
                stops.stopsRun = true;
                return Outcome<ApprovalStep>::Done(stops);
            },
            [state, show](const Outcome<ApprovalStep>& step) {
                // The step that ends the run is still shown, since the flag is set further down;
                // only the steps after it are silent.
                if (state->ending)
                    return;
                show.approved(step);
                if (!step.value().pendingLine.isEmpty())
                    state->end.pending << step.value().pendingLine;
                if (step.value().stopsRun) {
                    state->ending = true;
                    state->end.completed = false;
                }
            });
    // Also after a Stop, once a step has begun.
    approval.record([state] { return EndChartingRun(state->charting); },
                    [show](const Outcome<bool>& closed) { show.closed(closed.value()); });
    // state->end is read only when the sequence is over, so it holds the pending lines and flags
    // left by all steps.
    return approval.start([state, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, state->end));
    });
}

async::Handle StartRejection(QObject* guard, const Access& access, QList<CorporateAction> actions,
                             std::function<void(const Outcome<RejectionStep>&)> rejected,
                             std::function<void(const Outcome<bool>&)> ended) {
    // Set by the first mark that fails and read by the steps after it, which then neither audit
    // nor mark anything.
    auto stopped = std::make_shared<bool>(false);
    Sequence rejection(guard, QStringLiteral("A rejection of corporate actions"));
    for (const CorporateAction& action : actions)
        rejection.write(
            [stopped, access, action] {
                if (*stopped) // a mark failed: the pass ends there
                    return Outcome<RejectionStep>::Done(RejectionStep());
                return RejectCorporateAction(access, action);
            },
            [stopped, rejected](const Outcome<RejectionStep>& step) {
                if (*stopped)
                    return;
                // Reported before the flag is set, so the caller also hears of the rejection that
                // failed.
                rejected(step);
                *stopped = step.value().stopsPass;
            });
    return rejection.start([stopped, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, !*stopped));
    });
}

} // namespace qb
