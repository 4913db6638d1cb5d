/*
 * Wraps the stored procedures for commissions, fee adjustments and rates in typed functions. Most
 * writers build a command, add its parameters, execute it and hand back the procedure's return
 * value. Two of the readers exist as a batch form, which pairs a statement with the function that
 * reads its rows, and as a form that runs this batch alone. Charges and rebates share the rate
 * functions, and a table supplies the names and sizes in which they differ.
 */
#include "qb/ChargeCalls.h"

#include "qb/Columns.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb::charges {

namespace {

// Adds one input text parameter; size is its declared length, not the length of the value.
void Text(ado::Command& cmd, const char* name, long size, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

struct RateParameter {
    const char* name;
    int size;
};

// What differs between charges and rebates. LoadRates, UpdateRate and CopyRate take their names
// and sizes from here, so a changed procedure is matched in this table and not in their code.
struct RateProcedures {
    const char* select;
    QList<const char*> columns; // the list's columns, in its order
    const char* update;
    const char* updateRate;
    int updateScale;
    RateParameter updateRest; // the one further column an update takes
    const char* copy;
    const char* copyRate;
    QList<RateParameter> copyRest;
};

// The tables are static and live until the program ends, so a returned reference may be kept.
// LoadRates relies on that for its row reader.
const RateProcedures& ProceduresOf(RateKind kind) {
    static const RateProcedures charges{
        "usp_AdminCommissionSelect_v3",
        {"Market", "ecnLiquidity", "SymbolListing", "isETF", "Charge", "ChargeType", "Sliding"},
        "usp_AdminCommissionUpdate_v3",
        "@NewCharge",
        5,
        {"@NewChargeType", 10},
        "usp_AdminComrateCopy",
        "@Rate",
        {{"@ChargeType", 10}, {"@Sliding", 1}},
    };
    static const RateProcedures rebates{
        "upload.dbo.usp_AdminRebateSelect_v3",
        {"Market", "ecnLiquidity", "SymbolListing", "isETF", "Rebate", "Schedule"},
        "upload.dbo.usp_AdminRebateUpdate_v3",
        "@NewRebate",
        7,
        {"@NewSchedule", 1},
        "usp_AdminRebateCopy",
        "@Rebate",
        {{"@Schedule", 10}},
    };
    // Every kind other than Charges gets the rebate table, so a new kind would need its own
    // branch.
    return kind == RateKind::Charges ? charges : rebates;
}

} // namespace

// ------------------------------------------------------------ commissions

ado::Deferred<QStringList> LoadCommTypes(ado::Batch& batch) {
    // The statement joins the batch now, and the function beside it reads the rows once the result
    // is there. Null and blank types are left out; the order is kept and duplicates are not
    // removed.
    return {batch.execute(QStringLiteral("exec UAD_GetCommTypes")), [](ado::Recordset& rs) {
                QStringList types;
                for (; !rs.eof(); rs.moveNext()) {
                    const ado::Field type = rs.field(0);
                    if (!type.isNull() && !Trim(type.text()).isEmpty())
                        types << Trim(type.text());
                }
                return types;
            }};
}

QStringList LoadCommTypes(ado::Connection& cn) {
    // Uses the batch form, so both ways of loading share one row reader.
    return ado::RunAlone(cn, [](ado::Batch& batch) { return LoadCommTypes(batch); });
}

// Reads the first row only. No row gives nullopt, which lets the caller tell a trader without
// commission data from one with empty fields.
std::optional<CommissionRow> LoadCommissions(ado::Connection& cn, const QString& trader) {
    ado::Recordset rs = cn.call(QStringLiteral("UAD_GetTraderCommInfo_V3"), {trader});
    if (rs.eof())
        return std::nullopt;
    auto field = [&rs](const char* column) { return rs.field(QString::fromLatin1(column)); };
    CommissionRow row;
    row.account = field("traderAccount").text();
    row.schedule = field("traderCommissionSchedule").text();
    row.flat = field("traderFlatCommission").text();
    row.fdid = TrimmedColumn(rs, "FDID");
    row.fundingAccount = TrimmedColumn(rs, "Fundacct");
    row.type = Trim(field("traderCommissionType").text());
    row.clearingCode = Trim(field("traderClearingFirm").text());
    row.discount = ColumnTextOrNone(rs, "commissionDiscount");
    // A null end date leaves discountEnds at its default. Otherwise only the day is kept and the
    // time dropped.
    const ado::Field ends = field("DiscountEndDate");
    if (!ends.isNull())
        row.discountEnds = ends.toDateTime().date();
    row.oldBranch = TrimmedColumn(rs, "OLDBRANCH");
    row.oldRep = TrimmedColumn(rs, "OLDREP");
    row.minEquity = ColumnTextOrNone(rs, "TraderMinEquCommission");
    row.minOption = ColumnTextOrNone(rs, "TraderMinOptCommission");
    return row;
}

// Hands back the procedure's own return value, whose meaning is left to the caller.
int32_t UpdateCommissions(ado::Connection& cn, const CommissionValues& values) {
    ado::Command update = StoredProcedure(cn, QStringLiteral("UAD_UpdateCommissions_V2"));
    Text(update, "@TraderID", 6, values.trader);
    Text(update, "@traderAccount", 20, values.account);
    update.addParameter(QStringLiteral("@traderCommissionSchedule"), ado::adInteger,
                        ado::adParamInput, 0, values.schedule);
    Text(update, "@traderCommissionType", 15, Trim(values.type));
    // The last two arguments are precision and scale: up to 20 digits, 10 of them after the
    // decimal point.
    AddNumeric(update, QStringLiteral("@traderFlatCommission"), values.flat, 20, 10);
    // Clearing codes are up to ten characters long (the firm list's codes).
    Text(update, "@traderClearingFirm", 10, values.clearingCode);
    AddNumeric(update, QStringLiteral("@traderMinEquCommission"), values.minEquity, 20, 10);
    AddNumeric(update, QStringLiteral("@traderMinOptCommission"), values.minOption, 20, 10);
    // No row count is asked for and no recordset is built. The return value is read afterwards
    // because it exists only once the procedure has run.
    update.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(update);
}

int32_t InsertCommissionDiscount(ado::Connection& cn, const QString& trader,
                                 const QString& discount, const QDate& ends) {
    ado::Command insert = StoredProcedure(cn, QStringLiteral("UAD_InsertCommissionDiscount"));
    Text(insert, "@TraderID", 6, trader);
    AddNumeric(insert, QStringLiteral("@commissionDiscount"), discount, 20, 10);
    // The end date is sent as midnight at the start of that day.
    insert.addParameter(QStringLiteral("@DiscountEndDate"), ado::adDBTimeStamp, ado::adParamInput,
                        0, QDateTime(ends, QTime(0, 0)));
    insert.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(insert);
}

int32_t UpdateFdid(ado::Connection& cn, const QString& trader, const QString& fdid) {
    ado::Command update = StoredProcedure(cn, QStringLiteral("usp_UpdateFDIDinAddress70A"));
    Text(update, "@Trader", 8, trader);
    // No account is supplied; an empty value takes the parameter's place.
    Text(update, "@Account", 20, QVariant());
    Text(update, "@FDID", 25, fdid);
    update.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(update);
}

bool CopyCommissions(ado::Connection& cn, const QString& targets, int32_t schedule,
                     const QString& type, const QString& flat) {
    ado::Command copy = StoredProcedure(cn, QStringLiteral("UAD_CopyCommissions"));
    // All target traders travel in one string of up to 8000 characters, so a single call covers
    // the whole list.
    Text(copy, "@TraderID", 8000, targets);
    copy.addParameter(QStringLiteral("@traderCommissionSchedule"), ado::adInteger,
                      ado::adParamInput, 0, schedule);
    Text(copy, "@traderCommissionType", 15, Trim(type));
    AddNumeric(copy, QStringLiteral("@traderFlatCommission"), flat, 20, 10);
    copy.execute(nullptr, ado::adExecuteNoRecords);
    // Only a return value of 0 counts as success.
    return ReturnValueOf(copy) == 0;
}

// ------------------------------------------------------------ adjustments

std::optional<AdjustFeeRow> LoadAdjustFees(ado::Connection& cn, const QString& trader) {
    ado::Recordset fees = cn.call(QStringLiteral("UAD_GetTraderAdjustFees"), {trader});
    if (fees.eof())
        return std::nullopt;
    // Columns are read by position: text at 0 and 2, money at 1 and 3. The order of the
    // procedure's columns must therefore stay as it is.
    return AdjustFeeRow{Trim(fees.field(0).text()), fees.field(1).toCurrency(),
                        Trim(fees.field(2).text()), fees.field(3).toCurrency()};
}

QString AdjustFeesComment(ado::Connection& cn, const QString& trader) {
    ado::Recordset comment = cn.call(QStringLiteral("usp_AdjustFeesSelect"), {trader});
    // No row and a blank comment give the same empty text.
    return comment.eof() ? QString() : Trim(comment.field(QStringLiteral("comment")).text());
}

void InsertAdjustAmount(ado::Connection& cn, const QString& trader, const QString& amount,
                        const QString& type, const QString& date, const QString& reason) {
    // The values are passed as a plain list without names, so their order matters. No return value
    // is handed back.
    cn.call(QStringLiteral("usp_InsertAdjustAmount"), {trader, amount, type, date, reason});
}

// The kind picks the procedure, and the last branch takes market data fees. The amount is sent
// with the sign the caller gave it; nothing here turns a charge negative.
int32_t InsertFirmAdjustment(ado::Connection& cn, const FirmAdjustment& adjustment) {
    const char* procedure =
        adjustment.kind == FirmAdjustmentKind::PastDueLiquidationFee ? "usp_InsertPastDueLiqFee"
        : adjustment.kind == FirmAdjustmentKind::Rebate              ? "usp_InsertDIVORebateUpload"
                                                                     : "usp_InsertMarketDataFees";
    ado::Command insert = StoredProcedure(cn, QString::fromLatin1(procedure));
    Text(insert, "@SWAccount", 8, adjustment.account);
    Text(insert, "@trader", 100, adjustment.trader);
    AddNumeric(insert, QStringLiteral("@Amount"), adjustment.amount, 15, 5);
    // The parameters have to fit the procedure chosen above: a market data fee takes market and
    // trader type, the other two kinds take a reason.
    if (adjustment.kind == FirmAdjustmentKind::MarketDataFee) {
        Text(insert, "@Market", 15, adjustment.market);
        Text(insert, "@TraderType", 7, adjustment.traderType);
    } else {
        Text(insert, "@Reason", 1000, adjustment.reason);
    }
    insert.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(insert);
}

// ------------------------------------------------------------ rates

ado::Deferred<QList<QStringList>> LoadRates(ado::Batch& batch, const ado::Connection& cn,
                                            RateKind kind, const QString& trader) {
    const RateProcedures& procedures = ProceduresOf(kind);
    ado::Command select = StoredProcedure(cn, QString::fromLatin1(procedures.select));
    Text(select, "@TraderID", 8, trader);
    // The reader runs after this function has returned, so it may hold only the static table by
    // reference. Each row gets its cells in the table's column order: for charges, cell 4 is
    // Charge and cell 6 is Sliding; for rebates, cell 5 is Schedule.
    return {batch.execute(select), [&procedures](ado::Recordset& rs) {
                QList<QStringList> rows;
                for (; !rs.eof(); rs.moveNext()) {
                    QStringList cells;
                    for (const char* column : procedures.columns)
                        cells << Trim(rs[QString::fromLatin1(column)].text());
                    rows << cells;
                }
                return rows;
            }};
}

QList<QStringList> LoadRates(ado::Connection& cn, RateKind kind, const QString& trader) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return LoadRates(batch, cn, kind, trader); });
}

void UpdateRate(ado::Connection& cn, RateKind kind, const QString& trader, const RateValues& row) {
    const RateProcedures& procedures = ProceduresOf(kind);
    ado::Command update = StoredProcedure(cn, QString::fromLatin1(procedures.update));
    Text(update, "@TraderID", 8, trader);
    Text(update, "@Market", 50, row.market);
    Text(update, "@EcnLiquidity", 1, row.liquidity);
    Text(update, "@SymbolListing", 15, row.listing);
    update.addParameter(QStringLiteral("@isETF"), ado::adChar, ado::adParamInput, 1, row.etf);
    // The scale depends on the kind: charges keep 5 decimals and rebates 7, both within 15 digits.
    AddNumeric(update, QString::fromLatin1(procedures.updateRate), row.rate, 15,
               procedures.updateScale);
    // value(0) gives an empty value when rest has no entry, where a plain index would be out of
    // range.
    Text(update, procedures.updateRest.name, procedures.updateRest.size, row.rest.value(0));
    update.execute(nullptr, ado::adExecuteNoRecords);
}

// Unlike UpdateRate, this trims the text fields, sends the rate with 10 decimals for both kinds
// and returns the procedure's result.
int32_t CopyRate(ado::Connection& cn, RateKind kind, const QString& targets,
                 const RateValues& row) {
    const RateProcedures& procedures = ProceduresOf(kind);
    ado::Command copy = StoredProcedure(cn, QString::fromLatin1(procedures.copy));
    Text(copy, "@Traderid", 8000, targets);
    Text(copy, "@ECN", 15, Trim(row.market));
    Text(copy, "@EcnLiquidity", 1, Trim(row.liquidity));
    Text(copy, "@symbolListing", 8, Trim(row.listing));
    Text(copy, "@isETF", 1, Trim(row.etf));
    AddNumeric(copy, QString::fromLatin1(procedures.copyRate), row.rate, 20, 10);
    // Charges add two parameters here, the charge type and the sliding flag; rebates add only the
    // schedule. row.rest must hold them in the table's order, and a missing entry is sent as an
    // empty value.
    for (int i = 0; i < procedures.copyRest.size(); ++i)
        Text(copy, procedures.copyRest[i].name, procedures.copyRest[i].size,
             Trim(row.rest.value(i)));
    copy.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(copy);
}

} // namespace qb::charges
