#include "qb/CreationOperations.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// Opens a connection of the run when its first step needs it; one that does
// not open stays closed, and the step that calls on it fails.
class LazyConnection {
public:
    LazyConnection(const Access& access, Db which) : access_(access), which_(which) {}
    ado::Connection& get() {
        if (!tried_) {
            tried_ = true;
            try {
                cn_ = access_.open(which_);
            } catch (const std::exception&) {
                cn_ = access_.like(which_); // closed
            }
        }
        return cn_;
    }

private:
    const Access& access_;
    Db which_;
    bool tried_ = false;
    ado::Connection cn_;
};

// One creation run on the connections it opens.
class CreationRun {
public:
    CreationRun(const Access& access, const CreationChoices& choices,
                const std::function<void(const QString&)>& log)
        : access_(access), c_(choices), log_(log), current_(access.open(Db::Current)),
          web_(access, Db::Web), historic_(access, Db::Historic) {}

    CreationRunEnd run(const QList<NewTraderId>& ids) {
        CreationRunEnd end;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (createOne(ids[i], end)) {
                end.created << ids[i].id;
                continue;
            }
            end.failedId = ids[i].id;
            for (qsizetype later = i + 1; later < ids.size(); ++later)
                end.notTried << ids[later].id;
            break;
        }
        return end;
    }

private:
    void startStep(const QString& text) { log_(text); }
    // Ends a step by its outcome; false ends the run.
    bool endStep(bool done) {
        log_((done ? QStringLiteral("done") : QStringLiteral("FAILED")) + kCrLf);
        return done;
    }
    bool judged(const CallOutcome& outcome) { return endStep(outcome.done); }

    bool createOne(const NewTraderId& n, CreationRunEnd& end) {
        bool created = false;
        try {
            Transaction transaction(current_);
            QString audit;
            if (steps(n, audit, end)) {
                InsertAudit(current_, access_, AuditTraderCreate, audit);
                transaction.commit();
                created = true;
            }
        } catch (const std::exception& error) {
            log_(QStringLiteral("The creation of ") + n.id +
                 QStringLiteral(" could not be recorded: ") + ErrorDescription(error) + kCrLf);
        }
        if (created) {
            log_(QStringLiteral("Successfully created trader id ") + n.id + kCrLf);
            return true;
        }
        // What the other databases keep of the id is on record.
        const QString notCreated = NotCreatedText(n.id, end.kept);
        if (end.kept.any()) {
            try {
                InsertAudit(current_, access_, AuditTraderCreate, notCreated + kCrLf);
            } catch (const std::exception& error) {
                end.keptAuditFailure = DbFailure::Of(error, current_);
            }
        }
        if (!end.updateFailure && !end.passwordRefused) // else the window tells it after its box
            log_(notCreated + kCrLf);
        return false;
    }

    // The id's steps in order, logged; false at the first that fails.
    bool steps(const NewTraderId& n, QString& audit, CreationRunEnd& end) {
        const auto item = [&audit](const QString& text) { audit += text + kCrLf; };
        KeptSteps& kept = end.kept;
        kept = {};

        item(QStringLiteral("Created trader id ") + n.id + QStringLiteral(" from trader id ") +
             c_.accountSource);
        startStep(QStringLiteral("Creating ") + n.id + QStringLiteral(" from ") + c_.accountSource +
                  QStringLiteral("..."));
        if (!judged(CopyUser(current_, c_.accountSource, n.id)))
            return false;

        startStep(QStringLiteral("Updating account information for  ") + n.id +
                  QStringLiteral("..."));
        if (!n.email.isEmpty()) {
            startStep(QStringLiteral("Set primary email to : ") + n.email + QStringLiteral("..."));
            if (!judged(SetPrimaryEmail(web_.get(), n.id, n.email)))
                return false;
            kept.email = n.email;
            item(QStringLiteral("Set primary email to ") + n.email);
        }
        if (!Trim(n.name).isEmpty())
            item(QStringLiteral("Set Name to ") + n.name);
        if (!Trim(n.account).isEmpty())
            item(QStringLiteral("Set SW Account # to ") + n.account);
        item(QStringLiteral("Set Office To ") + c_.officeName);
        if (!Trim(n.nyseVan).isEmpty())
            item(QStringLiteral("Set NYSE Van # to ") + n.nyseVan);
        const CallOutcome update = UpdateTraderInfo(
            current_,
            {n.id, c_.password, Trim(n.name), Trim(n.account), Trim(n.firm), Trim(n.nyseVan)},
            c_.office);
        if (!update.done) {
            // The one step that shows a box, before its FAILED.
            if (PasswordRefused(update))
                end.passwordRefused = true;
            else
                end.updateFailure = CallFailure(update, current_);
            current_.clearErrors();
            return false;
        }
        endStep(true);

        startStep(QStringLiteral("Updating consent table for ") + n.id + QStringLiteral("..."));
        if (!judged(RecordConsent(historic_.get(), n.id)))
            return false;
        kept.consent = true;

        if (!n.futures.isEmpty()) {
            item(QStringLiteral("Set Futures Account # to ") + n.futures);
            startStep(QStringLiteral("Updating futures information for  ") + n.id +
                      QStringLiteral("..."));
            if (!judged(CreateFuturesTrader(current_, n.id, n.futures)))
                return false;
        }
        if (!n.classification.isEmpty()) {
            startStep(QStringLiteral("Setting classification to ") + n.classification +
                      QStringLiteral("..."));
            if (!judged(SetTraderClassification(current_, n.id, n.classification)))
                return false;
            item(QStringLiteral("Set classification to ") + n.classification);
        }
        if (c_.commSource) {
            item(QStringLiteral("Copied comm rates from ") + *c_.commSource);
            startStep(QStringLiteral("Setting up comm rates for  ") + n.id + QStringLiteral("..."));
            if (!judged(AdminCommissionDuplicate(current_, n.id, *c_.commSource)))
                return false;
        }
        if (c_.rebateSource) {
            item(QStringLiteral("Copied admin rebates from ") + *c_.rebateSource);
            startStep(QStringLiteral("Setting up admin rebates for  ") + n.id +
                      QStringLiteral("..."));
            if (!judged(AdminRebateDuplicate(current_, n.id, *c_.rebateSource)))
                return false;
        }
        if (c_.serverSource) {
            item(QStringLiteral("Copied servers from ") + *c_.serverSource);
            startStep(QStringLiteral("Setting up server IP settings for  ") + n.id +
                      QStringLiteral("..."));
            if (!judged(AdminServersDuplicate(current_, n.id, *c_.serverSource)))
                return false;
        }
        if (!c_.categories.isEmpty()) {
            startStep(QStringLiteral("Setting up QB settings for ") + n.id + QStringLiteral("..."));
            for (const CreationChoices::Category& category : c_.categories)
                if (!CopyQBTargetKey(current_, category.source, n.id, category.id).done)
                    return endStep(false);
            endStep(true);
        }
        return true;
    }

    const Access& access_;
    const CreationChoices& c_;
    const std::function<void(const QString&)>& log_;
    ado::Connection current_;
    LazyConnection web_;
    LazyConnection historic_;
};

} // namespace

std::optional<RuntimeError> TryWebDatabase(const Access& access) {
    try {
        access.open(Db::Web).close();
        return std::nullopt;
    } catch (const std::exception& error) {
        return AsRuntimeError(error);
    }
}

Outcome<CreationWindowLoad> LoadCreationWindow(const Access& access) {
    CreationWindowLoad load;
    load.webFailure = TryWebDatabase(access);
    ado::Connection backup;
    try {
        backup = access.open(Db::Backup);
        load.categories = LoadQBCategories(backup);
    } catch (const std::exception& error) {
        load.categoriesFailure = DbFailure::Of(error, backup);
    }
    return Outcome<CreationWindowLoad>::Done(load);
}

QString WebConnectionErrorText(const RuntimeError& error) {
    return QStringLiteral("Connection error to web database.") + kCrLf +
           QString::number(error.number()) + kCrLf + error.description();
}

Outcome<CreationRunEnd> RunCreation(const Access& access, const CreationChoices& choices,
                                    const QList<NewTraderId>& ids,
                                    const std::function<void(const QString&)>& log) {
    CreationRun run(access, choices, log);
    return Outcome<CreationRunEnd>::Done(run.run(ids));
}

Outcome<KnownUsers> ReadKnownUsers(const Access& access) {
    return OnDatabase(access, Db::Current, [](ado::Connection& cn) {
        const RowsSoFar<QString> read = KnownUserIds(cn);
        KnownUsers known{read.rows, std::nullopt};
        if (read.error)
            known.failure = DbFailure::Of(*read.error, cn);
        return known;
    });
}

Outcome<WizardCreation> CreateWizardTrader(const Access& access, const NewTrader& trader) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WizardCreation created;
        created.status = InsertNewTrader(cn, trader);
        if (created.status != 0)
            return created;
        try {
            InsertAudit(cn, access, AuditTraderCreate,
                        QStringLiteral("Created trader id ") + trader.id +
                            QStringLiteral(" from trader id ") + trader.accountSource);
        } catch (const std::exception& error) {
            created.auditFailure = DbFailure::Of(error, cn);
        }
        return created;
    });
}

} // namespace qb
