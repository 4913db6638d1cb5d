/*
 * Lists one share violations from a stored procedure that is called without parameters. Time and
 * Action are composed by the two functions ahead of the constructor, while the other columns name
 * the field they show. The load starts last, once the list and its connections are ready, and a
 * double-click on a row goes on to its trader.
 */
#include "qb/frmOneShare.h"

#include "ListReportParts.h"

#include <QTime>

namespace qb {

namespace {

// "09:30:15" shows as "09:30": the text before its last ":" as a time of day.
QString HoursAndMinutes(const ReportRow& row) {
    // The cut is at the last colon, so the seconds drop off: "9:05:07" has it at index 4, leaves
    // "9:05" and shows as "09:05".
    const QString time = row.text(QStringLiteral("Time"));
    const qsizetype colon = time.lastIndexOf(QLatin1Char(':'));
    // A text without a colon, such as "0930" or an empty one, raises an error and gives no cell
    // text.
    if (colon < 0)
        Raise(vbErrInvalidCall);
    const QTime shown = QTime::fromString(time.left(colon), QStringLiteral("H:m"));
    // "09:30" without seconds is cut to "09", which does not fit H:m and ends here, as does an
    // hour of 25.
    if (!shown.isValid())
        Raise(vbErrTypeMismatch);
    return shown.toString(QStringLiteral("HH:mm"));
}

// The codes are compared with letter case; one that is not listed gives an empty cell.
QString ActionWord(const ReportRow& row) {
    const QString action = row.text(QStringLiteral("execAction"));
    if (action == QLatin1String("T"))
        return QStringLiteral("Short");
    if (action == QLatin1String("S"))
        return QStringLiteral("Sell");
    if (action == QLatin1String("B"))
        return QStringLiteral("Buy");
    return {};
}

} // namespace

frmOneShare::frmOneShare(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmOneShare", QStringLiteral("One Share Violation")}, parent) {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    const bool grows = true;
    lvOneShare =
        AddList("lvOneShare",
                {{QStringLiteral("Trader ID"), 1200, QStringLiteral("execUser"), 0, {}, grows},
                 {QStringLiteral("Time"), 900, {}, 5, {}, false, HoursAndMinutes},
                 {QStringLiteral("Symbol"), 1200, QStringLiteral("execSymbol"), 0, {}, grows},
                 {QStringLiteral("Action"), 900, {}, 5, {}, false, ActionWord},
                 {QStringLiteral("Quantity"), 1000, QStringLiteral("execQuantity"), 0, {}, grows},
                 {QStringLiteral("Price"), 1000, QStringLiteral("execPrice"), 0, {}, grows},
                 {QStringLiteral("Market"), 1000, QStringLiteral("execMarket"), 0, {}, grows},
                 {QStringLiteral("MMID"), 1000, QStringLiteral("execMMID"), 0, {}, grows}},
                {.fontFamily = QStringLiteral("Tahoma"), .pointSize = 9.75});
    lvOneShare->traderField = QStringLiteral("execUser");
    lvOneShare->widthsWhen = CopyWidthsWhen::Rows;
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvOneShare);
    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvOneShare,
                              [] { return QStringLiteral("One Share Violations"); });
    cmdClose = AddCloseButton();
    // Column 0 is Trader ID; moving that column means changing this number too.
    connect(lvOneShare, &ReportList::rowDoubleClicked, this,
            [this](int row) { OpenRowTrader(lvOneShare, row, 0); });
    LoadLists(Db::Backup, {{QStringLiteral("USP_One_Shares_V2"), {}, lvOneShare}});
}

} // namespace qb
