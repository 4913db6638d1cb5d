#include "qb/ChargeOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/SectionReads.h"

namespace qb::charges {

Outcome<QStringList> ReadCommTypes(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return LoadCommTypes(cn); });
}

Outcome<std::optional<CommissionRow>> ReadCommissions(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return LoadCommissions(cn, trader); });
}

Outcome<CommissionSaveRun> SaveCommissions(const Access& access, const CommissionSave& save) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        CommissionSaveRun run;
        // One write with its record; false when the procedure refused it.
        auto write = [&](CommissionWrite which, int32_t code, const QString& details,
                         const std::function<int32_t()>& call) {
            try {
                Transaction transaction(cn);
                if (call() != 0) {
                    transaction.rollback();
                    run.refused = which;
                    return false;
                }
                InsertAudit(cn, access, code, details);
                transaction.commit();
            } catch (const std::exception& error) {
                run.failure = DbFailure::Of(error, cn);
                return false;
            }
            run.written.append(which);
            return true;
        };
        if (save.commissions &&
            !write(CommissionWrite::Commissions, AuditChargesChange, save.commissionDetails,
                   [&] { return UpdateCommissions(cn, *save.commissions); }))
            return run;
        if (save.discount &&
            !write(CommissionWrite::Discount, AuditTraderChange, save.discountDetails, [&] {
                return InsertCommissionDiscount(cn, save.trader, *save.discount, save.discountEnds);
            }))
            return run;
        if (save.fdid)
            write(CommissionWrite::Fdid, AuditTraderChange, save.fdidDetails,
                  [&] { return UpdateFdid(cn, save.trader, *save.fdid); });
        return run;
    });
}

Outcome<bool> CopyCommissionSettings(const Access& access, const QString& targets, int32_t schedule,
                                     const QString& type, const QString& flat) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        return CopyCommissions(cn, targets, schedule, type, flat);
    });
}

Outcome<AdjustFeesRead> ReadAdjustFees(const Access& access, const QString& trader) {
    AdjustFeesRead read;
    read.fees = OnDatabase(access, Db::Backup,
                           [&](ado::Connection& cn) { return LoadAdjustFees(cn, trader); });
    if (read.fees.isDone())
        read.comment = OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
            return AdjustFeesComment(cn, trader);
        });
    return Outcome<AdjustFeesRead>::Done(std::move(read));
}

Outcome<Nothing> InsertAdjustment(const Access& access, const QString& trader,
                                  const QString& amount, const QString& type, const QString& date,
                                  const QString& reason, const QString& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        InsertAdjustAmount(cn, trader, amount, type, date, reason);
        InsertAudit(cn, access, AuditTraderChange, details);
        transaction.commit();
    });
}

Outcome<int32_t> InsertFirmAdjustmentWithRecord(const Access& access,
                                                const FirmAdjustment& adjustment,
                                                const QString& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        const int32_t result = InsertFirmAdjustment(cn, adjustment);
        if (result != 0) {
            transaction.rollback();
            return result;
        }
        InsertAudit(cn, access, AuditChargesChange, details);
        transaction.commit();
        return result;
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
        read.charges = Taken(charges, cn);
        read.rebates = Taken(rebates, cn);
        return read;
    });
}

Outcome<Nothing> SaveRates(const Access& access, RateKind kind, const QString& trader,
                           const QList<RateValues>& rows, const QString& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        for (const RateValues& row : rows)
            UpdateRate(cn, kind, trader, row);
        if (!details.isEmpty())
            InsertAudit(cn, access, AuditTraderChange, details);
        transaction.commit();
    });
}

Outcome<RateCopyRun> CopyRates(const Access& access, RateKind kind, const QString& targets,
                               const QList<RateCopy>& rows) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        RateCopyRun run;
        for (const RateCopy& copy : rows) {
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
            if (copied.isFailed())
                run.failure = copied.failure();
            else
                run.refused = !copied.value();
            if (copied.isFailed() || run.refused)
                break;
            ++run.copied;
        }
        return run;
    });
}

} // namespace qb::charges
