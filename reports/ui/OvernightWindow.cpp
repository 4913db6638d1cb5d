/*
 * Shows two lists of positions side by side in meaning, one above the other on screen, and pairs
 * their rows. Refresh waits for the trader list, then RefreshNow reads the criteria and fills both
 * lists in one load with the same parameters. A click on a row in one list goes to
 * SelectMatchingItems, which selects the rows of the other list with the same account, action and
 * stock. That comparison relies on both lists having the same column order.
 */
#include "qb/OvernightWindow.h"

#include "ReportFonts.h"
#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"

#include <QItemSelectionModel>
#include <QLabel>

namespace qb {

namespace {

// Positions in the lists built by columns(); inserting or moving a column there means changing
// these too, or rows would be paired on the wrong cells.
constexpr int kAccount = 0;
constexpr int kAction = 2;
constexpr int kStock = 3;

// Builds the seven columns for either list. The captions and field names that differ are passed
// in, while the order stays fixed, so column 3 is the stock in both, whether its field is Stock or
// Symbol.
QList<ReportColumn> columns(const char* oldAccount, const char* stock, const char* price,
                            const char* traderCaption, const char* trader, int traderTwips) {
    return {{"New Acct #", 1200, "NewAcct", 12},
            {"Old Acct #", 1200, QString::fromLatin1(oldAccount), 12},
            {"Action", 1000, "action", 10},
            {"Stock", 1000, QString::fromLatin1(stock), 10},
            {"Shares", 1200, "shares", 16},
            {"Price", 1300, QString::fromLatin1(price), 16},
            {QString::fromLatin1(traderCaption), traderTwips, QString::fromLatin1(trader), 32}};
}

const ReportListLook kLook{.fontFamily = "Tahoma", .pointSize = 9.75, .multiSelect = true};

} // namespace

// Starts no query itself: the lists stay empty until a load is asked for. The lists are made
// before the copy buttons, which take their pointers.
OvernightWindow::OvernightWindow(Session& session, const char* form, const QString& caption,
                                 const Queries& queries)
    : ListReportWindow(session, {form, caption, {760, 560}}), queries_(queries) {
    Label1 = AddLabel("Label1", QStringLiteral("Our Positions"));
    lvOurData = AddList("lvOurData",
                        columns("oldacct", "Stock", "price", "Trader ID", "TraderId", 1400), kLook);
    Label2 = AddLabel("Label2", QStringLiteral("CSS Positions"));
    lvCSSData = AddList(
        "lvCSSData",
        columns(queries.clearingOldAccount, "Symbol", "quotebid", "Trader Name", "addname1", 2200),
        kLook);
    for (ReportList* list : {lvOurData, lvCSSData})
        list->widthsWhen = CopyWidthsWhen::Rows;
    cmdRefresh = AddButton("cmdRefresh", QStringLiteral("Refresh"));
    cmdCopyOurData = AddCopyButton("cmdCopyOurData", QStringLiteral("Copy Our Data"), lvOurData);
    cmdCopyCSSData = AddCopyButton("cmdCopyCSSData", QStringLiteral("Copy CSS Data"), lvCSSData);
    SetDesignFont({Label1, Label2, cmdRefresh, cmdCopyOurData, cmdCopyCSSData}, "Tahoma", 9.75);

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(lvOurData, &ReportList::rowClicked, this,
            [this](int row) { SelectMatchingItems(lvOurData, row, lvCSSData); });
    connect(lvCSSData, &ReportList::rowClicked, this,
            [this](int row) { SelectMatchingItems(lvCSSData, row, lvOurData); });
}

// The trader criterion is checked against the trader list: a press while it
// loads waits for it with the button held.
void OvernightWindow::Refresh() {
    work().afterTraderList(session_, {cmdRefresh}, [this] { RefreshNow(); });
}

// Errors raised while reading the criteria or building the parameters are shown here; those of the
// queries arrive later through the base window's endLoad. Criteria that Accepts turns down leave
// the lists as they are.
void OvernightWindow::RefreshNow() {
    CallShowingError([&] {
        const ReportCriteria criteria = ReadReportCriteria(session_);
        if (!Accepts(criteria))
            return;
        // Both procedures get the administrator: the clearing side's rows too
        // are only those of the administrator's traders.
        const QList<ReportParameter> parameters{
            Criterion(criteria),
            {QStringLiteral("userid"), ado::adVarChar, 15, session_.sAdminUser}};
        LoadLists(Db::Backup,
                  {{QString::fromLatin1(queries_.own), parameters, lvOurData},
                   {QString::fromLatin1(queries_.clearing), parameters, lvCSSData}},
                  true);
    });
}

// Compares the cell texts exactly, so a difference in case or spacing is no match. If rows 2 and 5
// match, both end up selected and the list is scrolled last to row 5; with no match the other list
// is left with nothing selected.
void OvernightWindow::SelectMatchingItems(const ReportList* clicked, int row, ReportList* other) {
    const QString account = clicked->text(row, kAccount);
    const QString stock = clicked->text(row, kStock);
    const QString action = clicked->text(row, kAction);
    QItemSelectionModel* selection = other->selectionModel();
    const int rows = other->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = other->model()->index(r, 0);
        if (other->text(r, kAccount) == account && other->text(r, kStock) == stock &&
            other->text(r, kAction) == action) {
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            other->scrollTo(index);
        } else {
            selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
}

} // namespace qb
