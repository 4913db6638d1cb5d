/*
 * Shows clearing activity for the report criteria in one wide list that can be printed and copied.
 * The constructor does everything in order: it builds the list from a column table, adds and
 * centers the buttons, then turns the criteria into query parameters and starts the load. The
 * criteria are read once, at opening, so later changes to them do not reach a window already open.
 * The helpers before it turn criteria texts into values for the database.
 */
#include "qb/frmClearing.h"

#include "ListReportParts.h"
#include "ReportFonts.h"
#include "qb/CriteriaReader.h"
#include "qb/Currency.h"
#include "qb/DbCalls.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"

#include <QBoxLayout>
#include <QRegularExpression>

namespace qb {

namespace {

// Each copy width grows from the caption's length to the longest text; the
// columns after the first show a NULL as an empty cell.
QList<ReportColumn> activityColumns() {
    // One line for each column: caption, width in twips and the field it shows. A column is added
    // or moved here alone, as the loop below derives the rest.
    const struct {
        const char* caption;
        int twips;
        const char* field;
    } design[] = {{"Account Code", 1764, "AccountCode"},
                  {"Account Type", 1764, "AccountType"},
                  {"Tag #", 1764, "TagNumber"},
                  {"Symbol", 2117, "Symbol"},
                  {"Security Type", 2117, "SecurityType"},
                  {"Security Sub Type", 2540, "SecuritySubType"},
                  {"When Issue", 2540, "WhenIssueIndicator"},
                  {"Processing Date", 2540, "ProcessingDate"},
                  {"Trade Date", 2540, "TradeDate"},
                  {"Settlement Date", 2540, "SettlementDate"},
                  {"Quantity", 2540, "QTY"},
                  {"Price", 2540, "price"},
                  {"Buy/Sell", 2540, "BuySellDebitCredit"},
                  {"Cancel Code", 2540, "CancelCode"},
                  {"Exc Code Mkt", 2540, "ExchangeCodeMarket"},
                  {"Commission Amt", 2540, "CommissionAmount"},
                  {"SEC Fees", 2540, "SECFees"},
                  {"Contra Broker", 2540, "ContraBrokerCode"},
                  {"1DL", 2540, "FirstDescriptionLine"},
                  {"2DL", 2540, "SecondDescriptionLine"},
                  {"3DL", 2540, "ThirdDescriptionLine"},
                  {"4DL", 2540, "FourthDescriptionLine"},
                  {"5DL", 2540, "FifthDescriptionLine"},
                  {"6DL", 2540, "SixDescriptionLine"},
                  {"7DL", 2540, "SeventhDescriptionLine"},
                  {"Execution Time", 2540, "ExecutionTime"},
                  {"Execution Hour/Min", 2540, "ExecutionHourMinute"},
                  {"User Comment", 2540, "UserCommentField"}};
    QList<ReportColumn> columns;
    for (const auto& column : design) {
        const QString caption = QString::fromLatin1(column.caption);
        // The caption's length is the starting copy width, so "Account Code" starts at 12 and "Tag
        // #" at 5.
        ReportColumn c{caption, column.twips, QString::fromLatin1(column.field),
                       int(caption.size())};
        c.grows = true;
        // Tested before the append, so it is false for the first column and true for those after
        // it.
        c.nullAllowed = !columns.isEmpty();
        columns.append(std::move(c));
    }
    return columns;
}

// A criteria box's number as the database gets it, exactly: a plain
// decimal text as it stands (every decimal the column keeps), another
// number (grouped, with an exponent) as an amount; 0 when the text is none.
QVariant exactNumberOrZero(const QString& box) {
    // Needs at least one digit, so an empty box or a lone point does not pass. "12.50" passes and
    // goes on as that very text, while "1,234.5" does not and becomes a Currency instead. Being
    // static, the pattern is built once.
    static const QRegularExpression plain(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *$"));
    if (plain.match(box).hasMatch())
        return box.trimmed();
    // Text that is no number does not raise an error: the default Currency, zero, is sent in its
    // place.
    return QVariant::fromValue(IsNumeric(box) ? CCur(box) : Currency());
}

// Matches the two words exactly, case included; every other text, an empty box too, gives a null
// string.
QString buySellCode(const QString& box) {
    if (box == QLatin1String("Buy"))
        return QStringLiteral("B");
    if (box == QLatin1String("Sell"))
        return QStringLiteral("S");
    return QString();
}

// Day and time boxes are joined into one moment, so the 3rd with 09:30 starts the range at 09:30
// on the 3rd. A time that cannot be read raises a type mismatch here, before a query is started.
// The tag number and second description line come from no criterion and are sent with fixed
// values.
QList<ReportParameter> activityParameters(const ReportCriteria& criteria) {
    return {
        {QStringLiteral("startDate"), ado::adDBTimeStamp, 0,
         CriteriaMoment(criteria.startDate, criteria.cmbStartTime)},
        {QStringLiteral("endDate"), ado::adDBTimeStamp, 0,
         CriteriaMoment(criteria.endDate, criteria.cmbEndTime)},
        // The whole id: the criteria box takes eight characters.
        {QStringLiteral("traderID"), ado::adChar, 8, criteria.txtTrader},
        {QStringLiteral("tagNumber"), ado::adChar, 6, QVariant()},
        {QStringLiteral("symbol"), ado::adChar, 12, criteria.txtSymbol},
        {QStringLiteral("price"), ado::adDecimal, 15, exactNumberOrZero(criteria.txtPrice)},
        {QStringLiteral("quantity"), ado::adDecimal, 17, exactNumberOrZero(criteria.txtQuantity)},
        {QStringLiteral("buySell"), ado::adChar, 1, buySellCode(criteria.cmbBuySell)},
        {QStringLiteral("secondDescriptionLine"), ado::adChar, 30, QString()}};
}

} // namespace

frmClearing::frmClearing(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmClearing", QStringLiteral("Clearing"), {960, 480}}, parent) {
    lvClearing =
        AddList("lvClearing", activityColumns(), {.fontFamily = "Tahoma", .pointSize = 9.75});
    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvClearing,
                              [] { return QStringLiteral("Clearing"); });
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvClearing);
    cmdClose = AddCloseButton();
    SetDesignFont({cmdPrint, cmdCopy, cmdClose}, "Tahoma", 9.75);
    // Copy in the middle under the list, Print to its left, Close to its right,
    // at any size of the window.
    ButtonRow()->insertStretch(0, 1);
    ButtonRow()->setSpacing(11);
    // Equal widths keep Copy in the exact middle: with Print wider than Close, for instance, the
    // equal stretches at both ends would push it to the right. Buttons and gaps together take 3 *
    // 113 + 2 * 11 = 361 pixels.
    for (QPushButton* button : {cmdPrint, cmdCopy, cmdClose})
        button->setFixedWidth(113);
    // An error while reading the criteria or a time is shown and does not leave the constructor as
    // an exception; the window then opens with an empty list. Errors of the query itself come
    // later, through endLoad.
    CallShowingError([&] {
        LoadLists(Db::Historic,
                  {{QStringLiteral("Clearing.dbo.UAD_GetADPTradeActivity"),
                    activityParameters(ReadReportCriteria(session_)), lvClearing, false, 0, 300}});
    });
}

} // namespace qb
