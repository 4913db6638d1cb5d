/*
 * Shows futures charges in one list, for the trader and dates of the report criteria. The two
 * helpers ahead of the constructor shape the columns: one gives them common settings, the other
 * turns a trade date into text. The constructor starts the load last, because the query needs the
 * finished list as its target.
 */
#include "qb/frmFutCharges.h"

#include "ReportFonts.h"
#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/ReportText.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"

namespace qb {

namespace {

// Columns made here share the 20 and the closing true, so a change to either reaches the whole
// list. The format is taken by value and moved on, which lets the caller pass one format to
// several columns.
ReportColumn charge(const char* caption, int twips, const char* field, ReportFormat format = {}) {
    return {QString::fromLatin1(caption),
            twips,
            QString::fromLatin1(field),
            20,
            std::move(format),
            true};
}

// A date that arrives as text is shown as it came; other values go through QDateTime first.
QString tradeDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return Trim(GeneralDateText(value.toDateTime()));
}

} // namespace

frmFutCharges::frmFutCharges(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmFutCharges", QStringLiteral("Futures Charges"), {900, 420}},
                       parent) {
    const ReportFormat two = ReportFormats::Number(2);
    lvCharges = AddList(
        "lvCharges",
        {charge("Date", 1440, "TradeDate", tradeDate), charge("Trader", 1440, "TraderId"),
         charge("Rate", 1440, "rate", two),
         charge("Quantity", 1440, "Quantity", ReportFormats::Number(0)),
         charge("Commission", 1800, "Commission", two), charge("NFA Fee", 1440, "NFAFee", two),
         charge("Total Charges", 1800, "TotalCharges", two), charge("MPNL", 1440, "MPNL", two)},
        {.fontFamily = "MS Sans Serif", .pointSize = 9.75, .bold = true, .inPlaceEdit = true});
    lvCharges->traderField = QStringLiteral("TraderId");
    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvCharges,
                              [] { return QStringLiteral("Futures Charges"); });
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvCharges);
    cmdClose = AddCloseButton();
    SetDesignFont({cmdPrint, cmdCopy, cmdClose}, "MS Sans Serif", 9.75, true);
    CallShowingError([&] {
        // Both dates go out as midnight and the time boxes are not used: 3 to 5 March is sent as 3
        // March 00:00 and 5 March 00:00.
        const ReportCriteria criteria = ReadReportCriteria(session_);
        // The whole id: the criteria box takes eight characters.
        LoadLists(
            Db::Historic,
            {{QStringLiteral("usp_GetFutCommissions"),
              {{QStringLiteral("RETURN_VALUE"), ado::adInteger, 0, {}, ado::adParamReturnValue},
               {QStringLiteral("TraderID"), ado::adVarChar, 8, criteria.txtTrader},
               {QStringLiteral("startDate"), ado::adDBTimeStamp, 0,
                QDateTime(criteria.startDate, QTime(0, 0))},
               {QStringLiteral("endDate"), ado::adDBTimeStamp, 0,
                QDateTime(criteria.endDate, QTime(0, 0))}},
              lvCharges}});
    });
}

} // namespace qb
