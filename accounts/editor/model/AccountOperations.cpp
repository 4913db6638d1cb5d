#include "qb/AccountOperations.h"

#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/SectionReads.h"
#include "qb/VbRuntime.h"

#include <memory>

namespace qb::account {

Outcome<AccountRead> ReadAccount(const Access& access, const QString& trader, bool withFormula) {
    // Every read is sent at once, one round trip per database; a read that
    // the order below does not reach (after a missing account row, say) is
    // left unread. The two reads that return cursors are queued next to each
    // other: where both databases are one, their rows come in one more round
    // trip instead of two.
    DbBatches reads(access);
    ado::Connection& backup = reads.connection(Db::Backup);
    const auto info = LoadTraderInfo(reads.on(Db::Backup), trader);
    const auto lastLogin = LastLoginTime(reads.on(Db::Backup), trader);
    ado::Connection& current = reads.connection(Db::Current);
    const auto floating = LoadFloatingMultiple(reads.on(Db::Current), trader);
    std::optional<ado::Deferred<std::optional<AccountFormulaRow>>> formula;
    if (withFormula)
        formula = ReadAccountFormula(reads.on(Db::Backup), backup, trader);
    const auto platforms = ReadAllowedPlatforms(reads.on(Db::Current), current, trader);
    reads.run();

    AccountRead read;
    Outcome<AccountRead>::Failures failed;
    if (!TakePart(read.info, info, backup, failed, AccountPart::Info) || !read.info ||
        !TakePart(read.lastLogin, lastLogin, backup, failed, AccountPart::LastLogin))
        return Outcome<AccountRead>::Done(std::move(read), std::move(failed));
    TakePart(read.floating, floating, current, failed, AccountPart::Floating);
    TakePart(read.platforms, platforms, current, failed, AccountPart::Platforms);
    if (formula)
        TakePart(read.formula, *formula, backup, failed, AccountPart::Formula);
    return Outcome<AccountRead>::Done(std::move(read), std::move(failed));
}

Outcome<SaveChecks> CheckAccountSave(const Access& access, const SaveChecksInput& in) {
    // The reads go together: the buying power's maximum is read before its
    // stored amount says whether it is asked, and left unread when not.
    DbBatches reads(access);
    ado::Connection& backup = reads.connection(Db::Backup);
    auto threshold = [&](Currency amount, const char* type) {
        return MaxBPThresholdAccepts(reads.on(Db::Backup), backup, in.firm, in.trader,
                                     QString::fromLatin1(type), amount);
    };
    SaveChecks checks;
    Outcome<SaveChecks>::Failures failed;
    std::optional<ado::Deferred<bool>> formula, buyingPower;
    if (in.formulaDelta) {
        try {
            formula = threshold(CCur(*in.formulaDelta), "S");
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, backup), SaveCheckPart::FormulaThreshold);
        }
    }
    if (in.buyingPower)
        buyingPower = threshold(*in.buyingPower, "R");
    ado::Connection& current = reads.connection(Db::Current);
    const auto stored = BeginningBalance(reads.on(Db::Current), Trim(in.trader));
    // A read that failed on one database ends the checks there: the save
    // stops at it.
    if (const std::optional<DbFailure> stopped = reads.runStoppingAtFailure())
        return Outcome<SaveChecks>::Failed(*stopped);

    if (formula)
        TakePart(checks.formulaThreshold, *formula, backup, failed,
                 SaveCheckPart::FormulaThreshold);
    // Without the stored amount the save stops before any check.
    if (TakePart(checks.storedBalance, stored, current, failed, SaveCheckPart::StoredBalance) &&
        buyingPower && (in.mayRaise || *in.buyingPower < checks.storedBalance))
        TakePart(checks.buyingPowerThreshold, *buyingPower, backup, failed,
                 SaveCheckPart::BuyingPowerThreshold);
    return Outcome<SaveChecks>::Done(std::move(checks), std::move(failed));
}

namespace {

AccountFields SaveFormula(ado::Connection& cn, const Access& access, const AccountSaveInput& in) {
    const FormulaValues& values = in.formula;
    const AccountFields conflicts = UpdateAccountFormula(cn, values, in.formulaChanges, in.loaded);
    auto written = [&](AccountField field) {
        return in.formulaChanges.contains(field) && !conflicts.contains(field);
    };
    // The record names only what was written: notes alone are the account
    // record's line.
    const QString details = FormulaAuditDetails(
        values.trader,
        written(AccountField::SubAccount) ? std::optional<QString>(values.subacct) : std::nullopt,
        written(AccountField::Delta) ? std::optional<int32_t>(values.delta) : std::nullopt,
        written(AccountField::Formula) ? std::optional<double>(values.formula) : std::nullopt);
    if (!details.isEmpty())
        InsertAudit(cn, access, AuditTraderChange, details);
    return conflicts;
}

AccountFields SaveFloatingMultiple(ado::Connection& cn, const Access& access,
                                   const AccountSaveInput& in) {
    if (!UpdateFloatingMultiple(cn, in.user, in.floatingValue,
                                in.loaded[AccountField::FloatingMultiple]))
        return {AccountField::FloatingMultiple};
    InsertAudit(cn, access, AuditTraderChange,
                FloatingMultipleAuditDetails(in.user, in.floatingValue));
    return {};
}

QString Why(const std::exception& error) {
    return QStringLiteral(": ") + AsRuntimeError(error).description();
}

Outcome<AccountSaveRun> WithoutEmail(const Access& access, const AccountSaveInput& in,
                                     const QString& emailFailure);
Outcome<AccountSaveRun> TradingCommitLost(const Access& access, const AccountSaveInput& in,
                                          AccountSaveRun run, const DbFailure& lost,
                                          const QString& transaction, bool webSaved);

// The record's line of each field written, in the order of the change list.
QString ChangeListOf(const AccountSaveInput& in, const AccountFields& written) {
    auto line = [&](AccountField field) {
        return Edited{written.contains(field), in.texts[static_cast<int>(field)]};
    };
    AccountEdits edits;
    edits.name = line(AccountField::Name);
    edits.shares = line(AccountField::DefaultShares);
    edits.qbtOptLevel = line(AccountField::QBTOptionsLevel);
    edits.firm = line(AccountField::Firm);
    edits.userType = line(AccountField::AccountType);
    edits.rule80 = line(AccountField::OrderCapacity);
    edits.office = line(AccountField::Office);
    edits.notes = line(AccountField::Notes);
    edits.nyseVan = line(AccountField::NyseVan);
    edits.platforms = line(AccountField::Platforms);
    edits.shortLimit = line(AccountField::ShortLimit);
    edits.email = line(AccountField::Email);
    edits.buyingPower = line(AccountField::BuyingPower);
    edits.maxFloatBP = line(AccountField::MaxFloatBP);
    edits.manualShares = line(AccountField::ManualShares);
    edits.maxContracts = line(AccountField::MaxContracts);
    return BuildChangeList(edits);
}

} // namespace

Outcome<AccountSaveRun> SaveAccount(const Access& access, const AccountSaveInput& in) {
    ado::Connection cn = access.open(Db::Current);
    AccountSaveRun run;
    run.written = in.changes;
    Transaction trading(cn);
    ado::Connection webCn;
    std::unique_ptr<Transaction> web;
    auto stop = [&](const QString& text, int style, const QString& title = {}) {
        trading.rollback();
        return Outcome<AccountSaveRun>::Refused({text, style, title});
    };
    if (!in.formulaChanges.isEmpty())
        run.conflicts.unite(SaveFormula(cn, access, in));
    if (in.changes.contains(AccountField::FloatingMultiple))
        run.conflicts.unite(SaveFloatingMultiple(cn, access, in));
    if (in.changes.contains(AccountField::Email)) {
        try {
            webCn = access.open(Db::Web);
            web = std::make_unique<Transaction>(webCn);
            if (UpdatePrimaryEmail(webCn, in.user, in.email) == 0)
                run.emailFailure = QStringLiteral(".");
        } catch (const std::exception& error) {
            run.emailFailure = Why(error);
        }
        if (!run.emailFailure.isEmpty()) {
            web.reset();
            run.written.remove(AccountField::Email);
        }
    }
    if (in.changes.contains(AccountField::AccountType)) {
        const int32_t rc =
            UpdateAccountType(cn, in.user, in.accountType, in.loaded[AccountField::AccountType]);
        if (rc == kChangedSinceLoaded)
            run.conflicts.insert(AccountField::AccountType);
        else if (rc != 0)
            return stop(QStringLiteral("Account Type update Failed: ") + QString::number(rc),
                        vbExclamation);
    }
    if (in.changes.contains(AccountField::Platforms)) {
        const int32_t rc =
            SetAllowedPlatforms(cn, in.user, in.platformList, in.loaded[AccountField::Platforms]);
        if (rc == kChangedSinceLoaded)
            run.conflicts.insert(AccountField::Platforms);
        else if (rc != 0)
            return stop(QStringLiteral("Allowed platform update Failed: ") + QString::number(rc),
                        vbExclamation);
    }
    // The account row's update and the read of what is stored go in one
    // flush: the record's text needs the update's outcome, and it goes with
    // the rows of the stored values in the next one.
    ado::Batch batch(cn);
    const auto update = UpdateTraderInfo(batch, cn, in.info, run.written, in.loaded);
    const auto transaction = TransactionId(batch);
    const auto stored = ReadStoredAccount(batch, cn, in.user);
    batch.runLeavingRows();
    batch.throwFirstFailure();
    const AccountWrite info = update.get();
    if (info.returnValue != 0)
        return stop(QStringLiteral("Unable to save new account information"), vbCritical,
                    QStringLiteral("Update Failed"));
    run.conflicts.unite(info.conflicts);
    run.written.subtract(run.conflicts);
    // The web database took an e-mail that someone else had changed here.
    if (run.conflicts.contains(AccountField::Email))
        web.reset();

    // A failed record ends the save: nothing of it is committed.
    std::optional<ado::Queued> audit;
    if (const QString changeList = ChangeListOf(in, run.written); !changeList.isEmpty())
        audit = InsertAudit(batch, cn, access, AuditTraderChange,
                            AccountAuditDetails(in.user, changeList));
    // With a web part, the trading part does everything but its commit
    // first, its record included; then the web database's e-mail commits,
    // and the trading part last. Only that commit can fail after the web
    // database holds the e-mail, and what it leaves is recorded then.
    // Without one, the commit goes in the record's flush.
    std::optional<ado::Queued> commit;
    if (!web)
        commit = batch.commitTrans();
    batch.run();
    const QString id = transaction.get();
    if (commit && commit->failure()) {
        // The first failure of the flush is the save's; whether the commit
        // stood is asked apart, as the link may be what failed.
        try {
            batch.throwFirstFailure();
        } catch (const std::exception& error) {
            return TradingCommitLost(access, in, std::move(run), DbFailure::Of(error, cn), id,
                                     false);
        }
    }
    // What this save wrote is what the window has loaded from now on.
    run.stored = stored.get();
    if (audit)
        audit->recordset();
    if (commit)
        return Outcome<AccountSaveRun>::Done(std::move(run));
    if (web) {
        try {
            web->commit();
        } catch (const std::exception& error) {
            trading.rollback();
            return WithoutEmail(access, in, Why(error));
        }
    }
    try {
        trading.commit();
    } catch (const std::exception& error) {
        return TradingCommitLost(access, in, std::move(run), DbFailure::Of(error, cn), id,
                                 web != nullptr);
    }
    return Outcome<AccountSaveRun>::Done(std::move(run));
}

namespace {

Outcome<AccountSaveRun> WithoutEmail(const Access& access, const AccountSaveInput& in,
                                     const QString& emailFailure) {
    AccountSaveInput rest = in;
    rest.changes.remove(AccountField::Email);
    Outcome<AccountSaveRun> saved = SaveAccount(access, rest);
    if (!saved.isDone())
        return saved;
    AccountSaveRun run = saved.value();
    run.emailFailure = emailFailure;
    return Outcome<AccountSaveRun>::Done(std::move(run));
}

// The trading database's commit failed. Where the link was lost on the
// commit's way back, the save may stand all the same: that is asked on a
// connection apart, which a cancel of the save does not stop. A save with no
// web part that did not commit failed as its commit did; one whose e-mail
// the web database committed records that e-mail on its own, and nothing
// else was written. Where the answer cannot be had, the run says so.
Outcome<AccountSaveRun> TradingCommitLost(const Access& access, const AccountSaveInput& in,
                                          AccountSaveRun run, const DbFailure& lost,
                                          const QString& transaction, bool webSaved) {
    std::optional<bool> committed;
    try {
        ado::Connection cn = access.openApart(Db::Current);
        committed = TransactionCommitted(cn, transaction);
        if (committed.value_or(false)) {
            // The answers of the commit's flush may be lost with it.
            run.stored = ado::RunAlone(
                cn, [&](ado::Batch& batch) { return ReadStoredAccount(batch, cn, in.user); });
            return Outcome<AccountSaveRun>::Done(std::move(run));
        }
        if (webSaved) {
            Transaction record(cn);
            InsertAudit(cn, access, AuditTraderChange,
                        AccountAuditDetails(in.user, ChangeListOf(in, {AccountField::Email})));
            record.commit();
        }
    } catch (const std::exception& error) {
        if (webSaved)
            run.webRecordFailure = Why(error);
    }
    if (committed.has_value() && !webSaved)
        return Outcome<AccountSaveRun>::Failed(lost);
    run.tradingLost = lost;
    run.tradingUnknown = !committed.has_value();
    run.webSaved = webSaved;
    run.written = {};
    run.stored = {};
    return Outcome<AccountSaveRun>::Done(std::move(run));
}

} // namespace

} // namespace qb::account
