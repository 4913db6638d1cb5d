/*
 * Checks and carries out the creation of traders, in bulk from the creation window or singly from
 * the wizard. A form first goes through CheckCreation or CheckWizardTrader, which refuse with a
 * text and a field or return cleaned values; RunCreation and CreateWizardTrader repeat that check
 * before they touch a database. In bulk, a CreationRun takes the ids one by one, each in its own
 * transaction on the current database, and stops at the first that fails. Web and historic steps
 * lie outside that transaction, so KeptSteps remembers what they leave behind.
 */
#include "qb/CreationOperations.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/VbRuntime.h"

#include <algorithm>

namespace qb {

namespace {

// Opens a connection of the run when its first step needs it; one that does
// not open stays closed, and the step that calls on it fails.
class LazyConnection {
public:
    // Opens nothing yet. `access` is held by reference and must outlive this object.
    LazyConnection(const Access& access, Db which) : access_(access), which_(which) {}
    // The returned reference points into this object, so later calls give the same connection,
    // whether it opened or not.
    ado::Connection& get() {
        if (!tried_) {
            // Set before the attempt, so a database that can't be reached is tried once per run
            // and not again for each id.
            tried_ = true;
            try {
                cn_ = access_.open(which_);
            } catch (const std::exception&) {
                // The error is swallowed here on purpose: the step that uses the closed connection
                // fails in JudgeCall and is logged as FAILED.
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
    // The current database is opened at once, as every id needs it; if that throws, no id has been
    // touched. The other two wait for their first step. Choices and log are kept by reference and
    // must outlive the run.
    CreationRun(const Access& access, const CreationChoices& choices,
                const std::function<void(const QString&)>& log)
        : access_(access), c_(choices), log_(log), current_(access.open(Db::Current)),
          web_(access, Db::Web), historic_(access, Db::Historic) {}

    // With ids A, B and C and a failure at B, `created` holds A, `failedId` is B and `notTried`
    // holds C. When all succeed, `failedId` is never set.
    CreationRunEnd run(const QList<NewTraderId>& ids, PartFailures<CreationPart>& failed) {
        CreationRunEnd end;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (createOne(ids[i], end, failed)) {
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
    // Ends the log line of a step for which `done` is all that matters; the reason for a failure
    // is not passed on.
    bool judged(const CallOutcome& outcome) { return endStep(outcome.done); }

    // Creates one id completely or reports it as not created. The transaction lives inside the try
    // block, so it is over before anything is logged or audited about a failure.
    bool createOne(const NewTraderId& n, CreationRunEnd& end, PartFailures<CreationPart>& failed) {
        bool created = false;
        try {
            // Only the commit below keeps the work on current_. When a step fails or something
            // throws, the transaction leaves scope uncommitted, and the not-created text relies on
            // that.
            Transaction transaction(current_);
            QString audit;
            if (steps(n, audit, end, failed)) {
                // Part of the same transaction, so a trader is not kept without its audit entry:
                // if this throws, the commit is never reached.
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
        // Steps in the web and historic databases can't be undone from here, so they are put on
        // record. This entry is written after the transaction has ended and therefore isn't lost
        // with it.
        if (end.kept.any()) {
            try {
                InsertAudit(current_, access_, AuditTraderCreate, notCreated + kCrLf);
            } catch (const std::exception& error) {
                // Reported as a partial failure, since the id has failed already and this only
                // adds to what the caller should show.
                failed.add(DbFailure::Of(error, current_), CreationPart::KeptAudit);
            }
        }
        // Else the window tells it after its box.
        if (!failed.has(CreationPart::AccountUpdate) && !end.passwordRefused)
            log_(notCreated + kCrLf);
        return false;
    }

    // The id's steps in order, logged; false at the first that fails.
    bool steps(const NewTraderId& n, QString& audit, CreationRunEnd& end,
               PartFailures<CreationPart>& failed) {
        // Adds a line to the audit text. Some lines are added before their step has run; that is
        // harmless, because the text is only written when all steps have succeeded.
        const auto item = [&audit](const QString& text) { audit += text + kCrLf; };
        KeptSteps& kept = end.kept;
        // Clears what the previous id left, since `end` is shared by the whole run. After a
        // successful id it still lists that id's steps, so it is meaningful only together with a
        // failed id.
        kept = {};

        item(QStringLiteral("Created trader id ") + n.id + QStringLiteral(" from trader id ") +
             c_.accountSource);
        startStep(QStringLiteral("Creating ") + n.id + QStringLiteral(" from ") + c_.accountSource +
                  QStringLiteral("..."));
        // Comes first because it makes the trader that the later steps fill in.
        if (!judged(CopyUser(current_, c_.accountSource, n.id)))
            return false;

        startStep(QStringLiteral("Updating account information for  ") + n.id +
                  QStringLiteral("..."));
        // This starts a second log step inside the one just opened, so with an email the log shows
        // two endings: one for the email, one for the account update.
        if (!n.email.isEmpty()) {
            startStep(QStringLiteral("Set primary email to : ") + n.email + QStringLiteral("..."));
            if (!judged(SetPrimaryEmail(web_.get(), n.id, n.email)))
                return false;
            // Set only after success, and from here on a failure of this id has to mention the
            // email.
            kept.email = n.email;
            item(QStringLiteral("Set primary email to ") + n.email);
        }
        // A blank value gets no audit line, yet it is still passed to the update below as an empty
        // string.
        if (!Trim(n.name).isEmpty())
            item(QStringLiteral("Set Name to ") + n.name);
        if (!Trim(n.account).isEmpty())
            item(QStringLiteral("Set SW Account # to ") + n.account);
        item(QStringLiteral("Set Office To ") + c_.officeName);
        if (!Trim(n.nyseVan).isEmpty())
            item(QStringLiteral("Set NYSE Van # to ") + n.nyseVan);
        // The values are matched by position (id, password, name, account, firm, van number) and
        // are all strings, so a changed order would compile unnoticed.
        const CallOutcome update = UpdateTraderInfo(
            current_,
            {n.id, c_.password, Trim(n.name), Trim(n.account), Trim(n.firm), Trim(n.nyseVan)},
            c_.office);
        // Returns without logging FAILED. The caller learns of it through `passwordRefused` or the
        // AccountUpdate failure, and createOne leaves its own not-created line out in both cases.
        if (!update.done) {
            // The one step that shows a box, before its FAILED.
            if (PasswordRefused(update))
                end.passwordRefused = true;
            else
                failed.add(CallFailure(update, current_), CreationPart::AccountUpdate);
            // UpdateTraderInfo leaves the errors on the connection for CallFailure. They are
            // cleared only now, as the same connection may still write the audit of kept steps.
            current_.clearErrors();
            return false;
        }
        // Closes the step "Updating account information", which was opened before the email.
        endStep(true);

        startStep(QStringLiteral("Updating consent table for ") + n.id + QStringLiteral("..."));
        // Placed after the account update, so that a refused password or failed update leaves no
        // consent record behind.
        if (!judged(RecordConsent(historic_.get(), n.id)))
            return false;
        // From here on a failure of this id leaves a record in the historic database, which the
        // not-created text must name.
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
        // A source is present only if its step was ticked and passed CheckCreation; the same holds
        // for rebates and servers below.
        if (c_.commSource) {
            item(QStringLiteral("Copied comm rates from ") + *c_.commSource);
            startStep(QStringLiteral("Setting up comm rates for  ") + n.id + QStringLiteral("..."));
            // The new id is the destination and comes first; the same order applies to the rebate
            // and server calls.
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
            // Unlike the copies above, each category brings its own source trader. The first
            // failure ends the step and the creation of this id.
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

// Gathers what the window needs at its start. The two parts fail independently: without the web
// database the categories are still loaded, and each failure is reported under its own part.
Outcome<CreationWindowLoad> LoadCreationWindow(const Access& access) {
    CreationWindowLoad load;
    PartFailures<CreationLoadPart> failed;
    try {
        // Opened only to find out whether the web database can be reached, then closed at once.
        access.open(Db::Web).close();
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), CreationLoadPart::Web);
    }
    // Declared outside the try so that the handler can pass it on; if opening failed, it is still
    // the unopened one.
    ado::Connection backup;
    try {
        backup = access.open(Db::Backup);
        // Assigned only when all rows were read, so a failure halfway leaves the list empty rather
        // than partial.
        load.categories = LoadQBCategories(backup);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, backup), CreationLoadPart::Categories);
    }
    return Outcome<CreationWindowLoad>::Done(load, std::move(failed));
}

// Three lines: the fixed sentence, the error number and the provider's description.
QString WebConnectionErrorText(const DbFailure& failure) {
    return QStringLiteral("Connection error to web database.") + kCrLf +
           QString::number(failure.number) + kCrLf + failure.description;
}

// Works on the form alone, without a database. The order of the checks decides which message
// appears when several things are wrong, and the field tells the window where the problem lies. On
// success the result carries trimmed or unwrapped values and the summary text that asks for
// confirmation.
Outcome<CreationChoices> CheckCreation(const CreationForm& form) {
    const auto refuse = [](const QString& text, CreationField field) {
        return Outcome<CreationChoices>::Refused(
            {text, vbCritical, QStringLiteral("Nothing to Create"), field});
    };
    if (form.ids.isEmpty())
        return refuse(QStringLiteral("You need to specify at least one trader id"),
                      CreationField::NewUsers);
    // An id made by an earlier run (the trader list knows it since) is not made again.
    for (const NewTraderId& n : form.ids) {
        const QString id = Trim(n.id);
        // Case doesn't matter, so "abc" is refused when "ABC" is in the list. One existing id
        // refuses the whole form, before any of the others is created.
        if (!id.isEmpty() && form.traders.indexIgnoringCase(id) >= 0)
            return refuse(QStringLiteral("Trader id ") + id +
                              QStringLiteral(" already exists: remove it from the list before "
                                             "you create the others."),
                          CreationField::NewUsers);
    }
    const auto line = [](const QString& text) { return QStringLiteral("\t") + text + kCrLf; };
    CreationChoices c;
    c.summary = QStringLiteral("The following settings will be used to set up these accounts:") +
                kCrLf + kCrLf;
    // An office is optional here: without one there is no summary line and the office data keep
    // their initial values.
    if (form.office) {
        c.officeName = form.officeName;
        c.office = *form.office;
        c.summary += line(QStringLiteral("All traders will be assinged to ") + c.officeName);
    }
    if (!form.accountSource)
        return refuse(QStringLiteral("Please specify from which Trader Account you want to copy "
                                     "the setting!"),
                      CreationField::AccountSource);
    c.accountSource = *form.accountSource;
    c.summary += line(QStringLiteral("Account settings are being copied from ") + c.accountSource);

    // Ties a tick box and its source on the form to the place in the choices that receives it.
    // Both are references, so an assignment through `source` writes straight into `c`, even though
    // the array is const.
    struct Step {
        const CreationForm::CopyStep& step;
        std::optional<QString>& source;
        const char* refusal;
        const char* summaryText;
        CreationField field;
    };
    const Step steps[] = {
        {form.comm, c.commSource, "Comm Rate", "Comm rates are being copied from ",
         CreationField::CommSource},
        {form.rebate, c.rebateSource, "Admin Rebates", "Admin rebate rates are being copied from ",
         CreationField::RebateSource},
        {form.server, c.serverSource, "Admin Server", "Admin server are being copied from ",
         CreationField::ServerSource},
    };
    // An unticked step leaves its source unset, and that is what makes CreationRun skip it.
    for (const Step& step : steps) {
        if (!step.step.checked)
            continue;
        // For the first row the text ends "copy the setting of Comm Rate!".
        if (!step.step.source)
            return refuse(QStringLiteral("Please specify from which Trader Account you want to "
                                         "copy the setting of %1!")
                              .arg(QLatin1String(step.refusal)),
                          step.field);
        step.source = step.step.source;
        c.summary += line(QLatin1String(step.summaryText) + *step.source);
    }
    // A category listed without a source refuses the form. An empty list is accepted and leaves
    // out the QB settings step.
    for (const CreationForm::Category& category : form.categories) {
        if (!category.source)
            return refuse(QStringLiteral("Please specify from which Account you want to copy the "
                                         "QB Setting of '") +
                              category.description + QStringLiteral("'!"),
                          CreationField::Categories);
        c.categories.append({category.description, category.id, *category.source});
        c.summary +=
            line(category.description + QStringLiteral(" will be copied from ") + *category.source);
    }

    // The trimmed form is what the account update later sends; it is not shown in the summary.
    c.password = Trim(form.password);
    if (c.password.isEmpty())
        return refuse(QStringLiteral("Please specify the password of the new trader ids"),
                      CreationField::Password);
    // Refused before the run, because otherwise the email step would fail after the trader had
    // been copied. Ids without an email don't need the web database.
    for (const NewTraderId& n : form.ids)
        if (!n.email.isEmpty() && !form.webConnected)
            return refuse(QStringLiteral("The web database is not connected; ids with a primary "
                                         "e-mail cannot be created"),
                          CreationField::NewUsers);
    c.summary += kCrLf + QStringLiteral("Is this correct?");
    return Outcome<CreationChoices>::Done(std::move(c));
}

// A Done outcome doesn't mean that all ids were created: the caller must look at `failedId` and
// the failures too. A refusal means that nothing was attempted.
Outcome<CreationRunEnd> RunCreation(const Access& access, const CreationForm& form,
                                    const std::function<void(const QString&)>& log) {
    // Stays in scope until the run has ended, because the run refers to the choices in it.
    const Outcome<CreationChoices> checked = CheckCreation(form);
    if (!checked.isDone())
        return Outcome<CreationRunEnd>::Refused(checked.refusal());
    CreationRun run(access, checked.value(), log);
    PartFailures<CreationPart> failed;
    CreationRunEnd end = run.run(form.ids, failed);
    return Outcome<CreationRunEnd>::Done(std::move(end), std::move(failed));
}

// An error during reading doesn't discard the ids already read: the caller gets them as a Done
// outcome with the failure attached, and must expect an incomplete list.
Outcome<QStringList> ReadKnownUsers(const Access& access) {
    return OnDatabase(access, Db::Current, [](ado::Connection& cn) {
        const RowsSoFar<QString> read = KnownUserIds(cn);
        Outcome<QStringList>::Failures failed;
        if (read.error)
            failed.add(DbFailure::Of(*read.error, cn));
        return Outcome<QStringList>::Done(read.rows, std::move(failed));
    });
}

// Checks the wizard's fields in a fixed order and returns the first problem with its field. Like
// CheckCreation it needs no database, since the known users, traders and offices come with the
// form.
Outcome<NewTrader> CheckWizardTrader(const WizardForm& form) {
    const auto refuse = [](const QString& text, WizardField field) {
        return Outcome<NewTrader>::Refused({text, vbCritical, QString(), field});
    };
    // A source must be a trader in the form's list, compared without regard to case or surrounding
    // spaces; a blank one is not allowed.
    const auto allowed = [&form](const QString& id) {
        const QString trader = Trim(id);
        return !trader.isEmpty() && form.traders.indexIgnoringCase(trader) >= 0;
    };
    const QString id = Trim(form.id);
    if (id.isEmpty())
        return refuse(QStringLiteral("Please enter New TraderID"), WizardField::Id);
    // Compared with the known users, not with the trader list that `allowed` uses for sources.
    if (form.knownUsers.indexIgnoringCase(id) >= 0)
        return refuse(QStringLiteral("TraderID already exist"), WizardField::Id);
    if (Trim(form.fullName).isEmpty())
        return refuse(QStringLiteral("Please enter First and Last name"), WizardField::FullName);
    if (Trim(form.password).isEmpty())
        return refuse(QStringLiteral("Please enter New Password"), WizardField::Password);
    if (form.officeName.isEmpty())
        return refuse(QStringLiteral("Please enter Office name"), WizardField::Office);
    if (form.accountNumber.isEmpty())
        return refuse(QStringLiteral("Invalid Account Number"), WizardField::AccountNumber);
    if (!allowed(form.accountSource))
        return refuse(QStringLiteral("Please enter valid Account fields TraderID"),
                      WizardField::AccountSource);
    // Either one trader supplies all kinds, or each kind needs a source of its own; only the
    // fields of the chosen way are checked.
    if (form.allFlag) {
        if (!allowed(form.allFromOne))
            return refuse(QStringLiteral("Please enter valid TraderID"), WizardField::AllFromOne);
    } else {
        // The kinds from the last to the first.
        for (size_t kind = form.sources.size(); kind-- > 0;) {
            const QString source = Trim(form.sources[kind]);
            // 8 is the size of the @Source parameters in InsertNewTrader. A longer entry gets the
            // same message as an empty one.
            if (source.isEmpty() || source.size() > 8)
                return refuse(QStringLiteral("Some categories contain empty fileds"),
                              kKindSourceFields[kind]);
            if (!allowed(source))
                return refuse(QStringLiteral("Some categories contain invalid TraderID"),
                              kKindSourceFields[kind]);
        }
    }
    // The name must match exactly, including case, because it is the key to the office's account
    // code.
    const auto office =
        std::find_if(form.offices.cbegin(), form.offices.cend(),
                     [&form](const OfficeRecord& o) { return o.Name == form.officeName; });
    // An office name that isn't in the list gets the general not-created text, with the field
    // added to point at the office.
    if (office == form.offices.cend()) {
        FieldRefusal<WizardField> notCreated = WizardNotCreated(id);
        notCreated.field = WizardField::Office;
        return Outcome<NewTrader>::Refused(notCreated);
    }
    // Filled by position, so the order must follow the members of NewTrader; the sources are set
    // in the loop below.
    NewTrader trader{id,
                     Trim(form.fullName),
                     Trim(form.password),
                     Trim(form.allFromOne),
                     form.allFlag,
                     office->AccountCode,
                     Trim(form.accountNumber),
                     Trim(form.accountSource),
                     {}};
    // When one trader supplies everything, the individual sources are sent empty, whatever the
    // form still holds in them.
    for (size_t kind = 0; kind < trader.sources.size(); ++kind)
        trader.sources[kind] = form.allFlag ? QString() : Trim(form.sources[kind]);
    return Outcome<NewTrader>::Done(std::move(trader));
}

// Names no field; a caller that knows the place of the problem sets it, as the office check does.
FieldRefusal<WizardField> WizardNotCreated(const QString& id) {
    return {QStringLiteral("New TraderID ") + id + QStringLiteral(" was not created successfully"),
            vbCritical};
}

// Refuses both for a form that fails the check and for a procedure that returns anything but 0. A
// Done outcome means that the trader exists, even if it carries an audit failure.
Outcome<WizardCreated> CreateWizardTrader(const Access& access, const WizardForm& form) {
    const Outcome<NewTrader> checked = CheckWizardTrader(form);
    if (!checked.isDone())
        return Outcome<WizardCreated>::Refused(checked.refusal());
    const NewTrader& trader = checked.value();
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The text gives no reason, as the return value is all there is to go by. A database error
        // is thrown out of this lambda to OnDatabase instead.
        if (InsertNewTrader(cn, trader) != 0)
            return Outcome<WizardCreated>::Refused(WizardNotCreated(trader.id));
        Outcome<WizardCreated>::Failures failed;
        try {
            InsertAudit(cn, access, AuditTraderCreate,
                        QStringLiteral("Created trader id ") + trader.id +
                            QStringLiteral(" from trader id ") + trader.accountSource);
        } catch (const std::exception& error) {
            // The trader is already created, so this must not turn into a refusal, which would
            // tell the user the opposite.
            failed.add(DbFailure::Of(error, cn), WizardPart::Audit);
        }
        return Outcome<WizardCreated>::Done({}, std::move(failed));
    });
}

} // namespace qb
