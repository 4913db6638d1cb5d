#include "qb/CorporateActionRun.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/CorporateActionCalls.h"

namespace qb {

namespace {

constexpr int kConnectTimeout = 15;
constexpr int kCommandTimeout = 600;

ado::Connection OpenCorporateActions(const Access& access) {
    ado::Connection cn = access.open(Db::CorpActions, kConnectTimeout);
    cn.setCommandTimeout(kCommandTimeout);
    return cn;
}

// The audit record goes to the trading database; a failure is shown and the
// run goes on.
void AuditDecision(const Access& access, const QString& details, Failures& failed) {
    try {
        ado::Connection cn = access.open(Db::Current);
        AuditOrAdd(cn, access, AuditCorporateAction, details, failed, CorporateActionPart::Audit);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), CorporateActionPart::Audit);
    }
}

} // namespace

Outcome<CorporateActionList> ReadCorporateActions(const Access& access) {
    CorporateActionList list;
    ado::Connection cn;
    try {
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
    close();
}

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
    open_.push_back({target.element.trimmed(), cn});
    return true;
}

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
    ApprovalStep step;
    Failures failed;
    if (!action.isSymbolChange() && !action.isSplit())
        return Outcome<ApprovalStep>::Done(step);
    try {
        ado::Connection corp = OpenCorporateActions(access);
        ApprovalReach reach;
        reach.before = CorporateActionAppliedTo(corp, action.ID);
        QStringList has = reach.before;
        bool applied = true;
        for (const ChartingRun::Open& charting : run->connections()) {
            if (has.contains(charting.database, Qt::CaseInsensitive))
                continue;
            async::Track(charting.cn);
            try {
                ApplyCorporateAction(charting.cn, action, kCommandTimeout);
            } catch (const std::exception&) {
                applied = false;
                break;
            }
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
            step.logText = ApprovalLogText(action, reach);
            AuditDecision(access, ApprovalAuditText(action, reach), failed);
        }
        if (applied && reach.complete())
            SetCorporateActionStatus(corp, action.ID, 1, access.adminUser);
        else
            step.pendingLine = PendingLine(action, reach.missing);
        step.stopsRun = !applied;
    } catch (const std::exception&) {
        step.stopsRun = true;
    }
    return Outcome<ApprovalStep>::Done(step, std::move(failed));
}

Outcome<RejectionStep> RejectCorporateAction(const Access& access, const CorporateAction& action) {
    RejectionStep step;
    Failures failed;
    step.logText = DecisionText(action, false);
    if (!step.logText.isEmpty())
        AuditDecision(access, step.logText + QStringLiteral(" for charting data"), failed);
    try {
        ado::Connection corp = OpenCorporateActions(access);
        SetCorporateActionStatus(corp, action.ID, -1, access.adminUser);
    } catch (const std::exception&) {
        step.stopsPass = true;
    }
    return Outcome<RejectionStep>::Done(step, std::move(failed));
}

} // namespace qb
