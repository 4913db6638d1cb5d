/*
 * Packs the arguments of a report into a function that a run can call later with its own
 * connection and text. Arguments are captured by value, so they outlive the window's call; only
 * the PullsTotals is shared between several functions.
 */
#include "qb/ReportTexts.h"

namespace qb {

Db PartDatabase(const ReportDatePart& part) {
    return part.database == ReportDatabase::Backup ? Db::Backup : Db::Historic;
}

TextCompose GrossText(const QString& trader, QDate start, QDate end) {
    return [trader, start, end](ado::Connection& cn, QString& text) {
        ComposeGross(cn, trader, start, end, text);
    };
}

TextCompose LiquidityText(const ReportDatePart& part, const QString& trader,
                          const QString& adminUser) {
    return [part, trader, adminUser](ado::Connection& cn, QString& text) {
        ComposeLiquidity(cn, part, trader, adminUser, text);
    };
}

TextCompose PullsText(const ReportDatePart& part, const QString& trader,
                      std::shared_ptr<PullsTotals> totals, bool last, bool totalsWithoutRows) {
    // The parts add to one PullsTotals without a lock, so they have to run one after another, with
    // the `last` one at the end. Otherwise its totals line would miss the parts that follow.
    return [part, trader, totals = std::move(totals), last, totalsWithoutRows](ado::Connection& cn,
                                                                               QString& text) {
        ComposePulls(cn, part, trader, *totals, text);
        if (last && (totals->headed || totalsWithoutRows))
            AppendPullsTotals(*totals, text);
    };
}

TextCompose CommissionText(const CommissionReportQueries& queries, bool ecnFees) {
    return [queries, ecnFees](ado::Connection& cn, QString& text) {
        if (ecnFees)
            ComposeECNFees(queries, cn, text);
        else
            ComposeCommissions(queries, cn, text);
    };
}

} // namespace qb
