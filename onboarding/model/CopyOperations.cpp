/*
 * Copies one trader's settings to lists of target traders and records the result. RunSettingsCopy
 * opens the current database and lets a SettingsCopyRun work through comm rates, admin rebates,
 * archived configuration and QB categories, in that order, up to the first failure. The run
 * reports progress through the caller's log function and gathers a summary on the side. That
 * summary becomes one audit entry, written only after a complete run.
 */
#include "qb/CopyOperations.h"

#include "qb/Audit.h"
#include "qb/VbRuntime.h"

namespace qb {

Outcome<QList<QBCategory>> ReadQBCategories(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return LoadQBCategories(cn); });
}

namespace {

// One run: the kinds in their fixed order; false at the first failure.
class SettingsCopyRun {
public:
    // Keeps references to the choices, the log function and the connection, so all three must
    // outlive the run.
    SettingsCopyRun(const SettingsCopyChoices& choices,
                    const std::function<void(const QString&)>& log, ado::Connection& cn)
        : c_(choices), log_(log), cn_(cn) {}

    // Returns true when no copy failed, which includes a run with nothing chosen. With targets A
    // and B, a failure at B leaves A's copy made and skips the kinds that follow.
    bool run(Outcome<SettingsCopyEnd>::Failures& failed) {
        const QString& source = c_.sourceTrader;
        for (const QString& target : c_.rateTargets) {
            step(QStringLiteral("Copying comm rates to  "), target);
            // Noted before the call is made, so after a failure the summary also names the copy
            // that failed. That does no harm, because RunSettingsCopy drops the summary of an
            // incomplete run.
            copied(QStringLiteral("comm rates"), target);
            if (!endStep(AdminCommissionDuplicate(cn_, target, source).done))
                return false;
        }
        for (const QString& target : c_.rebateTargets) {
            step(QStringLiteral("Setting up admin rebates for  "), target);
            copied(QStringLiteral("admin rebates"), target);
            if (!endStep(AdminRebateDuplicate(cn_, target, source).done))
                return false;
        }
        for (const QString& target : c_.archiveTargets) {
            step(QStringLiteral("Copy archived configuration for  "), target);
            copied(QStringLiteral("archived configuration"), target);
            const CallOutcome outcome = CopyConfigFromArchive(cn_, source, target);
            if (outcome.providerFailure) {
                // The one call that shows the error box, before its FAILED.
                failed.add(CallFailure(outcome, cn_), SettingsCopyPart::Archive);
                // Must follow CallFailure, which may read these errors. This path returns without
                // endStep, so the log line has no ending from here.
                cn_.clearErrors();
                return false;
            }
            if (!endStep(outcome.done))
                return false;
        }
        // One log line covers all categories of a target: the first failure ends it with FAILED,
        // otherwise it ends with done after the last category.
        for (const QString& target : c_.categoryTargets) {
            step(QStringLiteral("Setting up QB settings for "), target);
            for (const QBCategory& category : c_.categories) {
                copied(category.description, target);
                if (!CopyQBTargetKey(cn_, source, target, category.id).done)
                    return endStep(false);
            }
            endStep(true);
        }
        return true;
    }
    const QString& summary() const { return summary_; }

private:
    // Writes no line break; endStep completes the line, as in "Setting up QB settings for
    // A...done".
    void step(const QString& text, const QString& target) {
        log_(text + target + QStringLiteral("..."));
    }
    // Passes `done` through, so a caller can log the ending and decide whether to go on in one
    // expression.
    bool endStep(bool done) {
        log_((done ? QStringLiteral("done") : QStringLiteral("FAILED")) + kCrLf);
        return done;
    }
    void copied(const QString& what, const QString& target) {
        summary_ += QStringLiteral("Copied ") + what + QStringLiteral(" from ") + c_.sourceTrader +
                    QStringLiteral(" to ") + target + kCrLf;
    }

    const SettingsCopyChoices& c_;
    const std::function<void(const QString&)>& log_;
    ado::Connection& cn_;
    QString summary_;
};

} // namespace

// An error while opening the connection passes to the caller. Later failures come back inside a
// Done outcome, so the caller has to look at `completed` as well.
Outcome<SettingsCopyEnd> RunSettingsCopy(const Access& access, const SettingsCopyChoices& choices,
                                         const std::function<void(const QString&)>& log) {
    ado::Connection cn = access.open(Db::Current);
    SettingsCopyEnd end;
    Outcome<SettingsCopyEnd>::Failures failed;
    SettingsCopyRun run(choices, log, cn);
    end.completed = run.run(failed);
    // The summary is empty when nothing was chosen, and then no audit entry is written.
    if (end.completed && !run.summary().isEmpty()) {
        try {
            InsertAudit(cn, access, AuditTraderChange, run.summary());
        } catch (const std::exception& error) {
            // The copies are already made by now, so a failed audit is added as a partial failure
            // and `completed` stays true.
            failed.add(DbFailure::Of(error, cn), SettingsCopyPart::Audit);
        }
    }
    return Outcome<SettingsCopyEnd>::Done(end, std::move(failed));
}

} // namespace qb
