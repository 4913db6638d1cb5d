/*
 * Carries the charges sections' reads, saves and copies between edited texts and the database
 * calls. A save first checks or converts its input, with RateNumberOrRaise running inside Attempt,
 * so bad input becomes a refusal or a failure while no write has been made for it. The writes then
 * run through OnDatabase on the current database, where a Transaction pairs an audited change with
 * its record. A refusal carries a message box for the user, whereas a failure carries an error.
 * The combined reads and the multi-step runs can finish as Done with failed parts listed beside
 * what succeeded, so callers must look at both.
 */
#include "qb/ChargeOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/RateRules.h"
#include "qb/SectionReads.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <functional>

namespace qb::charges {

Outcome<QStringList> ReadCommTypes(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return LoadCommTypes(cn); });
}

Outcome<std::optional<CommissionRow>> ReadCommissions(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return LoadCommissions(cn, trader); });
}

namespace {

// The commission save's writes, each present only when asked for, with its record.
struct CommissionSave {
    QString trader;
    std::optional<CommissionValues> commissions;
    QString commissionDetails;
    std::optional<QString> discount; // the rate checked
    QDate discountEnds;
    QString discountDetails;
    std::optional<QString> fdid;
    QString fdidDetails;
};

Outcome<>::Refusal Box(const QString& text, int style = vbExclamation,
                       const QString& title = QString()) {
    return {text, style, title};
}

// The checks run in order and the first that fails gives the box. Account and FDID are tested only
// when edited, so unchanged stored values cannot block a save of other fields.
std::optional<Outcome<>::Refusal> CommissionRefusal(const CommissionEdits& edits) {
    // The clearing firm counts by being chosen, not by its edited flag, while the other fields
    // must have been edited. An edited rate left empty passes this test and fails later in
    // RateNumberOrRaise.
    const bool complete = edits.account.edited && edits.schedule.edited && edits.type.edited &&
                          edits.flat.edited && edits.minEquity.edited && edits.minOption.edited &&
                          !edits.clearingFirm.text.isEmpty();
    if (!edits.recordExists && !complete)
        return Box(QStringLiteral("You need to fill in all commission fields"), vbOKOnly,
                   QStringLiteral("Quellborne Trading"));
    if (edits.account.edited && Trim(edits.account.text).contains(u'@'))
        return Box(QStringLiteral("@ sign cannot be used for Account"));
    // A text of exactly 25 characters passes and one of 26 is refused; spaces count, since nothing
    // is trimmed here.
    if (edits.fdid.edited && edits.fdid.text.size() > 25)
        return Box(QStringLiteral("Maximum FDID length is 25 characters"), vbCritical,
                   QStringLiteral("Save failed"));
    return std::nullopt;
}

// The record's lines for the edited commission fields, empty when none was.
QString CommissionChanges(const CommissionEdits& edits) {
    QString changes;
    auto line = [&](const CommissionField& field, const QString& name, const QString& value) {
        if (field.edited)
            changes += name + QStringLiteral(" = ") + value + kCrLf;
    };
    line(edits.account, QStringLiteral("Account"), edits.account.text);
    line(edits.clearingFirm, QStringLiteral("Clearing Firm"), edits.clearingCode);
    line(edits.schedule, QStringLiteral("Schedule"), edits.schedule.text);
    line(edits.type, QStringLiteral("Commission type"), edits.type.text);
    line(edits.flat, QStringLiteral("Flat rate"), edits.flat.text);
    line(edits.minEquity, QStringLiteral("Min equity"), edits.minEquity.text);
    line(edits.minOption, QStringLiteral("Min option"), edits.minOption.text);
    return changes;
}

// Turns the edits into ready writes without touching the database. One number that does not
// convert fails the whole save, so a bad discount also holds back valid commission fields.
Outcome<CommissionSave> CommissionSaveOf(const CommissionEdits& edits) {
    if (const auto refusal = CommissionRefusal(edits))
        return Outcome<CommissionSave>::Refused(*refusal);
    return Attempt([&] {
        const QString& user = edits.trader;
        CommissionSave save;
        save.trader = user;
        // One edited field is enough to send the whole record, so the unedited fields must hold
        // their current texts: editing only the flat rate still sends account, schedule, type,
        // clearing code and both minimums, and those numbers must convert too.
        if (const QString changes = CommissionChanges(edits); !changes.isEmpty()) {
            save.commissions = CommissionValues{user,
                                                edits.account.text,
                                                CLng(edits.schedule.text),
                                                edits.type.text,
                                                RateNumberOrRaise(edits.flat.text),
                                                edits.clearingCode,
                                                RateNumberOrRaise(edits.minEquity.text),
                                                RateNumberOrRaise(edits.minOption.text)};
            save.commissionDetails =
                QStringLiteral("Commissions were modified for ") + user + kCrLf + changes;
        }
        if (edits.discount.edited) {
            // The database gets the checked number without surrounding blanks, while the record
            // below quotes the text as typed: " 0.5 " is saved as "0.5".
            save.discount = RateNumberOrRaise(edits.discount.text);
            save.discountEnds = edits.discountEnds;
            save.discountDetails =
                QStringLiteral("New commission discount has been saved for ") + user + kCrLf +
                QStringLiteral("Commission discount: ") + edits.discount.text + kCrLf +
                QStringLiteral("Discount end date: ") + ShortDate(edits.discountEnds) + kCrLf +
                QStringLiteral("Reason: ") + edits.reason;
        }
        if (edits.fdid.edited) {
            save.fdid = edits.fdid.text;
            save.fdidDetails = QStringLiteral("New FDID has been saved for ") + user + kCrLf +
                               QStringLiteral("FDID: ") + edits.fdid.text + kCrLf;
        }
        return Outcome<CommissionSave>::Done(std::move(save));
    });
}

Outcome<>::Refusal WriteRefusal(CommissionWrite which) {
    switch (which) {
    case CommissionWrite::Commissions:
        return Box(QStringLiteral("Unable to save updated commissions information"), vbCritical,
                   QStringLiteral("Save Failed"));
    case CommissionWrite::Discount:
        return Box(QStringLiteral("Unable to save trader's commission discount"), vbCritical,
                   QStringLiteral("Save failed"));
    case CommissionWrite::Fdid:
        break;
    }
    return Box(QStringLiteral("Unable to save FDID"), vbCritical, QStringLiteral("Save failed"));
}

// Runs the wanted writes in sequence on one connection, each committed by itself, so a later stop
// does not undo an earlier write. If the discount is refused after the commissions went through,
// written holds Commissions, refused holds the discount's box and the FDID is not attempted.
Outcome<CommissionSaveRun> WriteCommissions(const Access& access, const CommissionSave& save) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        CommissionSaveRun run;
        Outcome<CommissionSaveRun>::Failures failed;
        // One write with its record; false when it did not go through.
        auto write = [&](CommissionWrite which, int32_t code, const QString& details,
                         const std::function<int32_t()>& call) {
            // The catch stands inside the lambda so that an exception from the call, the audit or
            // the commit becomes a failed part tied to this write. Letting it leave the OnDatabase
            // body would lose the list of writes already committed.
            try {
                Transaction transaction(cn);
                if (call() != 0) {
                    transaction.rollback();
                    run.refused = WriteRefusal(which);
                    return false;
                }
                InsertAudit(cn, access, code, details);
                transaction.commit();
            } catch (const std::exception& error) {
                failed.add(DbFailure::Of(error, cn), which);
                return false;
            }
            run.written.append(which);
            return true;
        };
        // A write that was not asked for counts as gone through, so a save with only a discount
        // still reaches it. The short-circuit operators keep a write from starting after one that
        // returned false.
        const bool commissionsWent =
            !save.commissions ||
            write(CommissionWrite::Commissions, AuditChargesChange, save.commissionDetails,
                  [&] { return UpdateCommissions(cn, *save.commissions); });
        const bool discountWent =
            commissionsWent &&
            (!save.discount ||
             write(CommissionWrite::Discount, AuditTraderChange, save.discountDetails, [&] {
                 return InsertCommissionDiscount(cn, save.trader, *save.discount,
                                                 save.discountEnds);
             }));
        if (discountWent && save.fdid)
            write(CommissionWrite::Fdid, AuditTraderChange, save.fdidDetails,
                  [&] { return UpdateFdid(cn, save.trader, *save.fdid); });
        return Outcome<CommissionSaveRun>::Done(std::move(run), std::move(failed));
    });
}

} // namespace

Outcome<CommissionSaveRun> SaveCommissions(const Access& access, const CommissionEdits& edits) {
    const Outcome<CommissionSave> save = CommissionSaveOf(edits);
    if (save.isRefused())
        return Outcome<CommissionSaveRun>::Refused(save.refusal());
    if (save.isFailed())
        return Outcome<CommissionSaveRun>::Failed(save.failure());
    return WriteCommissions(access, save.value());
}

Outcome<bool> CopyCommissionSettings(const Access& access, const QString& targets,
                                     const QString& schedule, const QString& type,
                                     const QString& flat) {
    // The conversions run ahead of OnDatabase, so a schedule or flat rate that is no number ends
    // as a failure with no copy sent. A Done outcome holding false is different: the procedure ran
    // but did not answer 0.
    return Attempt([&] {
        const int32_t scheduleNumber = CLng(schedule);
        const QString flatNumber = RateNumberOrRaise(flat);
        return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
            return CopyCommissions(cn, targets, scheduleNumber, type, flatNumber);
        });
    });
}

Outcome<AdjustFeesRead> ReadAdjustFees(const Access& access, const QString& trader) {
    AdjustFeesRead read;
    Outcome<AdjustFeesRead>::Failures failed;
    const auto fees = OnDatabase(access, Db::Backup,
                                 [&](ado::Connection& cn) { return LoadAdjustFees(cn, trader); });
    // Without the fees the comment is not read. The outcome is still Done, so callers must look at
    // the failed parts: an empty fees optional alone can also mean that the trader has no record.
    if (fees.isFailed()) {
        failed.add(fees.failure(), AdjustFeesPart::Fees);
        return Outcome<AdjustFeesRead>::Done(std::move(read), std::move(failed));
    }
    read.fees = fees.value();
    const auto comment = OnDatabase(
        access, Db::Current, [&](ado::Connection& cn) { return AdjustFeesComment(cn, trader); });
    // A failed comment keeps the fees already read. The comment then stays empty, just as for a
    // trader without one, and only the failed part tells the two apart.
    if (comment.isFailed())
        failed.add(comment.failure(), AdjustFeesPart::Comment);
    else
        read.comment = comment.value();
    return Outcome<AdjustFeesRead>::Done(std::move(read), std::move(failed));
}

Outcome<Nothing> InsertAdjustment(const Access& access, const ProfitAdjustment& adjustment) {
    // Trimmed first so that a reason of blanks alone is refused; the same trimmed text goes to
    // both the procedure and the record.
    const QString reason = Trim(adjustment.reason);
    if (reason.isEmpty())
        return Outcome<Nothing>::Refused(
            Box(QStringLiteral("Please provide the reason"), vbInformation));
    if (adjustment.type.isEmpty() || adjustment.amount.isEmpty())
        return Outcome<Nothing>::Refused(
            Box(QStringLiteral("Please fill up fields"), vbInformation));
    const Outcome<QString> amount =
        Attempt([&] { return Outcome<QString>::Done(RateNumberOrRaise(adjustment.amount)); });
    if (amount.isFailed())
        return Outcome<Nothing>::Failed(amount.failure());
    const QString& user = adjustment.trader;
    // The amount as the database keeps it (four decimals), every digit.
    const QString details = user + QStringLiteral(", ") + QStringLiteral("Adjust fees inserted: ") +
                            rates::ExactNumberText(amount.value(), Currency::kDecimals) +
                            QStringLiteral(",") + adjustment.type + QStringLiteral(",") + reason;
    // The procedure gets the checked amount with all its digits, whereas the record holds the
    // rounded one: "12.34567" is sent as it is and recorded as 12.3457.
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        InsertAdjustAmount(cn, user, amount.value(), adjustment.type,
                           adjustment.date.toString(QStringLiteral("MM/dd/yyyy")), reason);
        InsertAudit(cn, access, AuditTraderChange, details);
        transaction.commit();
    });
}

namespace {

const QString kNoMarket = QStringLiteral("<None>");
const QString kLiqFee = QStringLiteral("LIQ FEE");
const QString kLiqReason = QStringLiteral("PAST DUE MGN CALL LIQUDATION");

// An empty choice and the text "<None>" both mean no market, which makes the adjustment a Rebate
// kind that needs a typed reason.
bool NoMarket(const FirmAdjustmentEdits& edits) {
    return edits.market.isEmpty() || edits.market == kNoMarket;
}

// The market as its procedure knows it.
QString MarketSent(const QString& market) {
    if (market == QLatin1String("DJ INDICES"))
        return QStringLiteral("INDICES");
    if (market == QLatin1String("NEWS"))
        return QStringLiteral("DJNEWS");
    if (market == QLatin1String("NYSE OB"))
        return QStringLiteral("NYSEOB");
    return market;
}

} // namespace

// Returns the first obstacle in the order tested. InsertFirmAdjustmentWithRecord calls it again
// and takes nullopt to mean that the amount parses, so dropping the amount check would break the
// dereference there.
std::optional<Outcome<>::Refusal> FirmAdjustmentRefusal(const FirmAdjustmentEdits& edits) {
    if (Trim(edits.trader).isEmpty())
        return Box(QStringLiteral("Please load valid trader information first"), vbOKOnly);
    if (edits.traderAccount.isEmpty())
        return Box(QStringLiteral("Trader lacks DIVO account #. Adjustment cannot be inserted"),
                   vbOKOnly);
    if (!rates::RateNumber(edits.amount))
        return Box(
            QStringLiteral("Invalid or missing charge amount. Please correct it and try again."),
            vbOKOnly);
    if (edits.chargeType.isEmpty())
        return Box(QStringLiteral("Please select charge type"), vbOKOnly);
    // The reason is needed only without a market: the liquidation fee brings a fixed one, and a
    // market data fee is described by its market and trader type.
    if (NoMarket(edits) && Trim(edits.reason).isEmpty())
        return Box(QStringLiteral("Please enter the reason for adjustment"), vbOKOnly);
    return std::nullopt;
}

Outcome<Nothing> InsertFirmAdjustmentWithRecord(const Access& access,
                                                const FirmAdjustmentEdits& edits) {
    if (const auto refusal = FirmAdjustmentRefusal(edits))
        return Outcome<Nothing>::Refused(*refusal);
    // The dereference relies on the refusal check above, which has already parsed this same text.
    // A typed sign is dropped so that the charge type alone sets the direction: "-25" gives "-25"
    // as a Charge and "25" as a Rebate. Without this step the Charge would become "--25".
    QString magnitude = *rates::RateNumber(edits.amount);
    if (magnitude.startsWith(u'-') || magnitude.startsWith(u'+'))
        magnitude.remove(0, 1);
    FirmAdjustment adjustment;
    adjustment.account = edits.traderAccount;
    adjustment.trader = edits.trader;
    adjustment.amount =
        edits.chargeType == QLatin1String("Charge") ? QStringLiteral("-") + magnitude : magnitude;
    QString details = QStringLiteral("Firm adjustment of $") + edits.amount +
                      QStringLiteral(" for trader ") + edits.trader +
                      QStringLiteral(" with the following reason: ");
    // The liquidation fee is tested ahead of the final branch, which would otherwise send it as a
    // market data fee. Each branch fills just the fields its kind uses and finishes the record's
    // text.
    if (edits.market == kLiqFee) {
        adjustment.kind = FirmAdjustmentKind::PastDueLiquidationFee;
        adjustment.reason = kLiqReason;
        details += kLiqReason;
    } else if (NoMarket(edits)) {
        adjustment.kind = FirmAdjustmentKind::Rebate;
        adjustment.reason = Trim(edits.reason);
        details += adjustment.reason;
    } else {
        adjustment.kind = FirmAdjustmentKind::MarketDataFee;
        adjustment.market = MarketSent(edits.market);
        adjustment.traderType = edits.traderType;
        details += QStringLiteral("Market Data Fee for ") + adjustment.market +
                   QStringLiteral(", Trader Type:") + edits.traderType;
    }
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        // A nonzero answer is a refusal by the procedure, not an exception, so the transaction is
        // rolled back explicitly and no audit record is written.
        if (InsertFirmAdjustment(cn, adjustment) != 0) {
            transaction.rollback();
            return Outcome<Nothing>::Refused(Box(QStringLiteral("Unable to insert firm adjustment"),
                                                 vbCritical, QStringLiteral("Save failed")));
        }
        InsertAudit(cn, access, AuditChargesChange, details);
        transaction.commit();
        return Outcome<Nothing>::Done();
    });
}

Outcome<QList<QStringList>> ReadRates(const Access& access, RateKind kind, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return LoadRates(cn, kind, trader); });
}

Outcome<RatesRead> ReadAllRates(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Both lists in one round trip, and their rows in one more.
        ado::Batch batch(cn);
        const auto charges = LoadRates(batch, cn, RateKind::Charges, trader);
        const auto rebates = LoadRates(batch, cn, RateKind::Rebates, trader);
        batch.run();
        RatesRead read;
        Outcome<RatesRead>::Failures failed;
        // Must run after batch.run, which fetches what the two loads queued. Each list is taken
        // separately, so a failure in one is noted as its own part, leaves that list empty and
        // keeps the other's rows.
        auto take = [&](const auto& deferred, QList<QStringList>& rows, RatesPart part) {
            const auto taken = Taken(deferred, cn);
            if (taken.isFailed())
                failed.add(taken.failure(), part);
            else
                rows = taken.value();
        };
        take(charges, read.charges, RatesPart::Charges);
        take(rebates, read.rebates, RatesPart::Rebates);
        return Outcome<RatesRead>::Done(std::move(read), std::move(failed));
    });
}

namespace {

// Index of the rate in a row, after market, liquidity, listing and ETF; the further columns start
// at the next index.
constexpr int kRateCell = 4;

// The texts of a kind's records and refusal.
struct RateTexts {
    QString line;     // followed by market "/" liquidity " set to " rate
    QString heading;  // followed by the trader " have been changed:"
    QString copied;   // followed by the targets and the values
    QString unCopied; // the copy procedure refused
};

const RateTexts& TextsOf(RateKind kind) {
    static const RateTexts charges{
        QStringLiteral("Comm rate for "), QStringLiteral("Comm rates for "),
        QStringLiteral("Charges were modified for "), QStringLiteral("Unable to copy Comm Rates")};
    static const RateTexts rebates{QStringLiteral("Admin rebate for "),
                                   QStringLiteral("Admin rebates for "),
                                   QStringLiteral("Rebates were modified for "),
                                   QStringLiteral("Unable to copy commissions information")};
    return kind == RateKind::Charges ? charges : rebates;
}

// The values a copied row sends: each cell trimmed, the liquidity as its
// code, the ETF flag as its first letter.
QStringList CopyValues(const RateCells& row) {
    // The result keeps the row's length and order, so an index into the row fits the values too.
    // Trimming comes first because LiquidityCode compares whole texts: " Add " becomes "Add" and
    // then "A", and an ETF cell "Yes" becomes "Y".
    QStringList values;
    for (int c = 0; c < row.size(); ++c) {
        const QString cell = Trim(row.at(c));
        if (c == 1)
            values << rates::LiquidityCode(cell);
        else if (c == 3)
            values << cell.left(1);
        else
            values << cell;
    }
    return values;
}

struct RateCopy {
    RateValues row;
    QString details; // its record
};

} // namespace

Outcome<Nothing> SaveRates(const Access& access, RateKind kind, const QString& trader,
                           const QList<RateCells>& rows) {
    const RateTexts& texts = TextsOf(kind);
    QList<RateValues> values;
    QString lines;
    // Every row is converted before OnDatabase is called, so a bad rate in the last row leaves the
    // earlier rows unsaved too.
    const Outcome<Nothing> converted = Attempt([&] {
        for (const RateCells& row : rows) {
            // value() gives an empty text for a missing cell, so a row too short to hold a rate
            // fails in the conversion instead of reading out of range. Only the first further
            // column is sent here, whereas CopyRates sends them all.
            values.append({row.value(0), rates::LiquidityCode(row.value(1)), row.value(2),
                           row.value(3), RateNumberOrRaise(row.value(kRateCell)),
                           QStringList{row.value(5)}});
            lines += texts.line + row.value(0) + QLatin1Char('/') + row.value(1) +
                     QStringLiteral(" set to ") + row.value(kRateCell) + kCrLf;
        }
        return Outcome<Nothing>::Done();
    });
    if (!converted.isDone())
        return converted;
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        for (const RateValues& row : values)
            UpdateRate(cn, kind, trader, row);
        // With no rows there are no lines and so no audit record. A line quotes the cells as
        // shown, with "Add" where the procedure gets "A".
        if (!lines.isEmpty())
            InsertAudit(cn, access, AuditTraderChange,
                        texts.heading + trader + QStringLiteral(" have been changed:") + kCrLf +
                            lines);
        transaction.commit();
    });
}

Outcome<RateCopyRun> CopyRates(const Access& access, RateKind kind, const QString& targets,
                               const QList<RateCells>& rows) {
    const RateTexts& texts = TextsOf(kind);
    // The rows before one that cannot be sent are copied; that one ends the copy.
    QList<RateCopy> copies;
    Outcome<RateCopyRun>::Failures failed;
    // Prepares rows up to the first bad rate. If the third row's rate is "abc", two copies are
    // queued and the third row's failure waits in failed until those two have been tried.
    for (const RateCells& cells : rows) {
        const QStringList values = CopyValues(cells);
        const Outcome<Nothing> converted = Attempt([&] {
            const RateValues row{values.value(0),
                                 values.value(1),
                                 values.value(2),
                                 values.value(3),
                                 RateNumberOrRaise(values.value(kRateCell)),
                                 values.mid(kRateCell + 1)};
            QString details = texts.copied + targets;
            for (const QString& value : values)
                details += kCrLf + value;
            copies.append({row, details});
            return Outcome<Nothing>::Done();
        });
        if (converted.isFailed()) {
            failed.add(converted.failure(), RateCopyPart::Row);
            break;
        }
    }
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        RateCopyRun run;
        for (const RateCopy& copy : copies) {
            // Each row's work gets an outcome of its own, so an exception on one row still lets
            // the run report how many rows were committed before it.
            const Outcome<bool> copied = ReadOn(cn, [&](ado::Connection& on) {
                Transaction transaction(on);
                if (CopyRate(on, kind, targets, copy.row) != 0) {
                    transaction.rollback();
                    return false;
                }
                InsertAudit(on, access, AuditChargesChange, copy.details);
                transaction.commit();
                return true;
            });
            if (copied.isFailed() || !copied.value()) {
                // A fresh list replaces failed here, since the copy stopped ahead of any row that
                // did not convert. With a bad third row and a refused second one, copied is 1 and
                // only the refusal is reported.
                Outcome<RateCopyRun>::Failures stopped;
                if (copied.isFailed())
                    stopped.add(copied.failure(), RateCopyPart::Row);
                else
                    run.refused = Box(texts.unCopied, vbCritical, QStringLiteral("Save Failed"));
                return Outcome<RateCopyRun>::Done(std::move(run), std::move(stopped));
            }
            ++run.copied;
        }
        return Outcome<RateCopyRun>::Done(std::move(run), failed);
    });
}

} // namespace qb::charges
