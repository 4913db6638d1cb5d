/*
 * Builds a window that lists trades or tickets, fills it from one or two database queries whose
 * rows arrive in batches, and shows totals below the list. The constructor starts opening a
 * connection early, lays out the widgets and queues RunLoad. Control then passes through LoadList,
 * LoadWith, RunPart and RunQuery. AcceptBatch filters and counts the rows of a batch, and
 * ShowPendingRows hands them to the model. Unless the window has closed, the load ends in
 * FinishLoad, which frees the held buttons, fits the columns and carries out a close asked for
 * meanwhile. The model and the sorted view number their rows differently, so indexes are mapped
 * between the two.
 */
#include "qb/frmTradeList.h"

#include "qb/Async.h"
#include "qb/Clock.h"
#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FormRights.h"
#include "qb/ListCopy.h"
#include "qb/ListCriteria.h"
#include "qb/PaintAhead.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/UAPerms.h"
#include "qb/WindowMemory.h"
#include "qb/WindowWork.h"
#include "qb/frmPleaseWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTcpSocket>
#include <QTimer>
#include <iterator>
#include <span>

namespace qb {

namespace {

constexpr int pixels(int twips) {
    // Positions here are in twips, 1440 to the inch, so at 96 dots an inch one pixel is 15 twips.
    // The division drops any remainder: 1575 gives 105, and -15 gives -1.
    return twips / 15;
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// An entry's place in its table is its column number. The title does more than label: "DateTime"
// marks the column the list is sorted by, and a blank title marks a column that FitToColumns
// hides.
struct ColumnLayout {
    const char* title;
    Qt::Alignment alignment;
};

// The seven blank titles hold their places so that the columns after them, from ExecBroker on,
// keep their numbers.
const ColumnLayout kTradeColumns[] = {
    {"User", kLeft},       {"Broker", kLeft}, {"Type", kCentre},  {"Sol", kCentre},
    {"Rep", kCentre},      {"CLS", kLeft},    {"Symbol", kLeft},  {"Side", kCentre},
    {"Qty", kRight},       {"Price", kRight}, {"Comm.", kRight},  {"DateTime", kLeft},
    {"Mkt", kLeft},        {"MMID", kLeft},   {"ExecID", kLeft},  {"TKID", kLeft},
    {"LIQ", kCentre},      {"CAP", kCentre},  {"FIRM", kLeft},    {"LegID", kLeft},
    {"ExecTime", kLeft},   {" ", kLeft},      {" ", kLeft},       {" ", kLeft},
    {" ", kLeft},          {" ", kLeft},      {" ", kLeft},       {" ", kLeft},
    {"ExecBroker", kLeft}, {"Route", kLeft},  {"Raw Liq", kLeft}, {"Last Market", kLeft},
    {"Ext Liq", kLeft}};
// Stops the build when a column is added on one side alone. It compares counts, not order, so two
// swapped entries would pass.
static_assert(std::size(kTradeColumns) == tradecolumns::Count);

// No title is blank here, so the ticket list hides no column for that reason.
const ColumnLayout kTicketColumns[] = {
    {"User", kLeft},       {"Behalf", kLeft},      {"Type", kCentre},  {"Sol", kCentre},
    {"Rep", kCentre},      {"CLS", kLeft},         {"Symbol", kLeft},  {"Side", kCentre},
    {"Qty", kRight},       {"Filled", kCentre},    {"XCLD", kCentre},  {"Price", kRight},
    {"Comm", kRight},      {"DateTime", kLeft},    {"Mkt", kLeft},     {"Pref", kLeft},
    {"TKID", kLeft},       {"ExchID", kCentre},    {"CAP", kCentre},   {"FIRM", kLeft},
    {"TIF", kLeft},        {"CANCEL TIME", kLeft}, {"LegID", kLeft},   {"ExecTime", kLeft},
    {"OrderType", kLeft},  {"Mkt/Lmt", kLeft},     {"Link Id", kLeft}, {"Cancel Link Id", kLeft},
    {"ExecBroker", kLeft}, {"Route", kLeft}};
static_assert(std::size(kTicketColumns) == ticketcolumns::Count);

// All these buttons stand in one row, 448 pixels down and 25 high; left and width are in twips
// like the other measures. The parent owns the button.
QPushButton* listButton(QWidget* parent, const char* name, const char* caption, int left,
                        int width) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    b->setFont(font);
    b->setGeometry(pixels(left), pixels(6720), pixels(width), pixels(375));
    return b;
}

// The size is the same for each label, 113 by 17 pixels, whatever the caption, because the totals
// are empty at first and get their text when a load ends.
QLabel* listLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                  bool bold) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    l->move(pixels(left), pixels(top));
    l->resize(pixels(1695), pixels(255));
    return l;
}

// Tested as a batch arrives, not by a timer, so rows can wait longer than this between batches;
// the end of the query shows what is left.
constexpr qint64 kShowEveryMs = 100;
// A threshold rather than a strict cap: a batch is taken whole before the test, so 7,900 waiting
// rows and 500 more go to the model as 8,400.
constexpr size_t kShowAtMostRows = 8000;

QString renderingText(long rows) {
    return QStringLiteral("Rendering results... ") + QString::number(rows);
}

} // namespace

// ---------------------------------------------------------------- view

TradeListView::TradeListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // One fixed height for the rows, taken from the font, spares the view from fitting heights to
    // their contents in a long list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view is not told to sort by itself: a click reaches lvTrades_ColumnClick, which sorts
    // the proxy and sets the arrow.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setStretchLastSection(true);
}

// The base class goes first, so the selection it makes is complete before the form's handler
// replaces it with the checked rows.
void TradeListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    emit mouseReleased();
}

// ---------------------------------------------------------------- window

frmTradeList::frmTradeList(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmTradeList"));
    // Uses session_ and work_, which the initialiser list has set, and none of the widgets, so the
    // connection can open while the rest of the window is built.
    OpenFirstConnection();
    setWindowTitle(QStringLiteral("Trade List"));
    resize(pixels(17025), pixels(7965));

    model_ = new TradeListModel(this);
    // The view works on this proxy. A handler given a view index must go through mapToSource
    // before asking model_, and one that starts from a model row through mapFromSource before
    // selecting it.
    sorted_ = new RowsSortProxy(model_, this);
    lvTrades = new TradeListView(this);
    lvTrades->setObjectName(QStringLiteral("lvTrades"));
    lvTrades->setModel(sorted_);
    // Starting at -1 with a width of 1136 pixels, the list ends exactly at the window's right
    // edge, 1135.
    lvTrades->setGeometry(pixels(-15), 0, pixels(17040), pixels(6495));

    // These are starting places. Some overlap, and cmdClose and cmdKillDisplayedOrders share one;
    // PrepareLayout then moves and hides buttons to suit the mode.
    cmdPrint = listButton(this, "cmdPrint", "&Print", 120, 1575);
    cmdCopy = listButton(this, "cmdCopy", "Copy &Data", 2280, 1815);
    cmdBreak = listButton(this, "cmdBreak", "&Break Trade", 4680, 1815);
    cmdCancelOrder = listButton(this, "cmdCancelOrder", "Cancel Order", 6120, 1815);
    cmdMove = listButton(this, "cmdMove", "&Move Trade", 7080, 1815);
    cmdCancelDisplayedOrders =
        listButton(this, "cmdCancelDisplayedOrders", "Cancel All", 8100, 1815);
    cmdKillOrder = listButton(this, "cmdKillOrder", "Kill Order", 9480, 1815);
    cmdClose = listButton(this, "cmdClose", "&Close", 11880, 1575);
    cmdKillDisplayedOrders = listButton(this, "cmdKillDisplayedOrders", "Kill All", 11880, 1575);
    Label2 = listLabel(this, "Label2", "Total quantity:", 120, 7320, true);
    lblTotal = listLabel(this, "lblTotal", "", 1800, 7320, false);
    Label3 = listLabel(this, "Label3", "Total Executed:", 3840, 7320, true);
    lblExec = listLabel(this, "lblExec", "", 5760, 7320, false);
    Label5 = listLabel(this, "Label5", "Total Cancelled:", 7680, 7320, true);
    lblCancel = listLabel(this, "lblCancel", "", 9600, 7320, false);
    Label8 = listLabel(this, "Label8", "", 9480, 7560, true);

    SetListCopyButton(lvTrades, cmdCopy);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lvTrades->header(), &QHeaderView::sectionClicked, this,
            &frmTradeList::lvTrades_ColumnClick);
    connect(model_, &TradeListModel::checkChanged, this, &frmTradeList::lvTrades_ItemCheck);
    connect(lvTrades, &TradeListView::mouseReleased, this, &frmTradeList::lvTrades_MouseUp);
    connect(lvTrades, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Counted from one in the model's numbering, so it still means the same row after the list
        // is sorted another way.
        iLastItemIndex = sorted_->mapToSource(index).row() + 1;
    });
    ConnectActions();

    // The size the children are placed for. resizeEvent shifts them by the difference from it, so
    // it is taken after the resize above and before the window is shown.
    iFormHeight = height();
    iFormWidth = width();
    PrepareFreshPaints(this);
    mTradeListPerms = std::make_unique<UAPerms>();
    PrepareLayout();
    // Once the window is up (a box of the load shows over it); Print and Copy
    // Data wait for the load from the start.
    loadStarted_ = true;
    // The hold lasts until FinishLoad or closeEvent resets loadHold_. The callback presses the
    // wait window's own button, so cancelling takes the same path as a user's click.
    loadHold_ = work_->wait({cmdPrint, cmdCopy}, {}, [this] {
        if (currentWait_ && !currentWait_->CommandCanceled)
            currentWait_->btnCancel->click();
    });
    QTimer::singleShot(0, this, &frmTradeList::RunLoad);
}

// Called at the first batch of a query and again by FinishLoad, which covers a load that brought
// no batch. The exchange lets the first call through and turns later ones away.
void frmTradeList::ReadRights() {
    if (std::exchange(rightsAsked_, true))
        return;
    ReadFormRights(*work_, session_, *mTradeListPerms, QStringLiteral("frmTradeList"), [this] {
        // Set before ApplyRights, which treats each right as refused while this is false.
        rightsIn_ = true;
        ApplyRights();
    });
}

frmTradeList::~frmTradeList() {
    // The link's last events, as it closes with the window, find no window.
    wsCancelOrder->disconnect(this);
    DropEarlyConnection();
}

// Arranges the window for trades, for tickets or for pending tickets. It is meant to run once,
// from the constructor: buttons are moved to the current places of others, so a second run would
// start from places already changed.
void frmTradeList::PrepareLayout() {
    mode_ = CurrentReportMode(session_);
    model_->clear();
    QStringList titles;
    QList<Qt::Alignment> alignments;
    const std::span<const ColumnLayout> columns =
        mode_.bTrade ? std::span<const ColumnLayout>(kTradeColumns) : kTicketColumns;
    for (const ColumnLayout& column : columns) {
        titles.append(QString::fromUtf8(column.title));
        alignments.append(column.alignment);
    }
    // Every column before the window shows: one added later lays out and
    // paints the list again in the turn of its first paint.
    model_->setColumns(titles, alignments);
    // Sorted by time from the first row on, so the rows take their places as
    // they arrive and no sort of the whole list holds the window at the end.
    sortKey_ = int(titles.indexOf(QStringLiteral("DateTime")));
    sortOrder_ = Qt::AscendingOrder;
    // The index is 11 for trades and 13 for tickets. A table without that title would give -1, and
    // the rows would then stay unsorted during the load.
    if (sortKey_ >= 0) {
        sorted_->sort(sortKey_, sortOrder_);
        lvTrades->header()->setSortIndicator(sortKey_, sortOrder_);
    }
    if (mode_.bTrade) {
        setWindowTitle(mode_.bAwayTrade ? QStringLiteral("Away Trades Report")
                                        : QStringLiteral("Trades Report"));
        cmdBreak->setVisible(true);
        cmdMove->setVisible(true);
        for (QPushButton* b :
             {cmdCancelOrder, cmdCancelDisplayedOrders, cmdKillOrder, cmdKillDisplayedOrders}) {
            b->setVisible(false);
            b->setEnabled(false);
        }
        // Close takes the place of the Kill Order button, hidden in this mode, at 632 pixels
        // instead of 792.
        cmdClose->move(cmdKillOrder->pos());
        for (QLabel* l : {Label2, lblTotal, Label5, lblCancel})
            l->setVisible(false);
    } else {
        setWindowTitle(QStringLiteral("Tickets Report"));
        for (QPushButton* b : {cmdBreak, cmdMove}) {
            b->setEnabled(false);
            b->setVisible(false);
        }
        cmdCancelOrder->setEnabled(true);
        // Break Trade is hidden here, so Cancel Order closes the gap and moves from 408 to 312
        // pixels.
        cmdCancelOrder->move(cmdBreak->pos());
        cmdCancelOrder->setVisible(true);
        if (mode_.bPending) {
            cmdCancelDisplayedOrders->setEnabled(true);
            cmdCancelDisplayedOrders->move(cmdMove->pos());
            cmdCancelDisplayedOrders->setVisible(true);
            // Moves Close one button step to the right, the distance from Print to Copy Data: 792
            // + 152 - 8 = 936. Kill All then has the place at 792 to itself.
            cmdClose->move(cmdClose->x() + cmdCopy->x() - cmdPrint->x(), cmdClose->y());
            cmdKillDisplayedOrders->setVisible(true);
        } else {
            cmdCancelDisplayedOrders->setVisible(false);
            cmdKillDisplayedOrders->setVisible(false);
            // The order counts: Close takes Kill Order's old place at 632 before Kill Order moves
            // to 472. The other way round, both would land on 472.
            cmdClose->move(cmdKillOrder->pos());
            cmdKillOrder->move(cmdMove->pos());
        }
    }
    // What a right governs waits for the rights.
    ApplyRights();
}

// Runs from PrepareLayout, before the rights are known, and again when they arrive. It sets what
// is enabled, while PrepareLayout decides what is visible. Kill All has no right of its own and
// follows cmdKillOrder.
void frmTradeList::ApplyRights() {
    const auto allowed = [this](const char* right) {
        return rightsIn_ && mTradeListPerms->isAllowed(QLatin1String(right));
    };
    if (!mode_.bTrade && mode_.bPending)
        cmdKillDisplayedOrders->setEnabled(allowed("cmdKillOrder"));
    cmdBreak->setEnabled(allowed("cmdBreak"));
    cmdMove->setEnabled(allowed("cmdMove"));
    cmdKillOrder->setEnabled(allowed("cmdKillOrder"));
}

void frmTradeList::RunLoad() {
    if (mode_.bTrade)
        LoadTrades();
    else
        LoadTickets();
}

// Reached after a complete load and after one that failed or was cancelled. The columns are
// measured now because the rows are in, and the remembered settings are put back last, as the two
// fitting steps before would overwrite widths and sort order.
void frmTradeList::FinishLoad() {
    loadHold_.reset();
    DropEarlyConnection();
    ReadRights();
    AutoSizeColumns();
    FitToColumns();
    PutBackRemembered(this);
    loaded_ = true;
    emit loaded();
    // closeEvent refused the first request while a query ran. By now RunQuery has cleared
    // currentWait_, so that query no longer holds the window open.
    if (closeRequested_)
        close();
}

void frmTradeList::closeEvent(QCloseEvent* event) {
    // A break or move runs to its end and tells it, and a query behind the
    // wait window is cancelled first: the window closes when either has
    // ended. A load that only waits (for the criteria, for its connection)
    // is dropped with the window.
    if (changing_ || currentWait_) {
        // The flag outlives this refused close: RunPart reads it before starting another query,
        // and FinishLoad calls close again.
        closeRequested_ = true;
        if (currentWait_)
            currentWait_->btnCancel->click();
        event->ignore();
        return;
    }
    ActionsClosing();
    loadHold_.reset();
    if (loadStarted_ && !loaded_)
        SetMousePointer(vbDefault);
    QWidget::closeEvent(event);
}

// Measures the titles and at most the first 200 rows in sorted order, so the work stays bounded:
// 33 trade columns make no more than 6,600 texts. A wider text further down has no influence, and
// an empty list is sized by its titles.
void frmTradeList::AutoSizeColumns() {
    QHeaderView* header = lvTrades->header();
    const QFontMetrics titles(header->font());
    const QFontMetrics texts(lvTrades->font());
    const int sample = std::min(200, sorted_->rowCount());
    const int margin = 2 * lvTrades->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    for (int column = 0; column < model_->columnCount(); ++column) {
        int width = titles.horizontalAdvance(model_->title(column)) + margin;
        for (int row = 0; row < sample; ++row) {
            const int source = sorted_->mapToSource(sorted_->index(row, column)).row();
            width = std::max(width, texts.horizontalAdvance(model_->text(source, column)) + 12);
        }
        // The first column also carries the check box, which needs room beside the text.
        if (column == 0)
            width += lvTrades->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
        // The title whole, with the sort arrow beside it.
        header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
    }
}

// Hides the untitled columns, settles the sort and makes the window as wide as the visible columns
// need. It relies on the widths AutoSizeColumns has just set.
void frmTradeList::FitToColumns() {
    QHeaderView* header = lvTrades->header();
    long sum = 0;
    int key = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString title = model_->title(column).trimmed();
        if (title.isEmpty())
            header->setSectionHidden(column, true);
        if (title == QLatin1String("DateTime"))
            key = column;
        if (!header->isSectionHidden(column))
            sum += header->sectionSize(column);
    }
    // Leaves room for the vertical scroll bar, so that it does not cover part of the last column.
    sum += lvTrades->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 20;
    // Normally the rows are already in this order and the costly sort of the full list is skipped.
    // If a header was clicked during the load, the list returns to time order here.
    if (key != sortKey_ || sorted_->sortColumn() != key || sortOrder_ != Qt::AscendingOrder) {
        sortKey_ = key;
        sortOrder_ = Qt::AscendingOrder;
        sorted_->sort(sortKey_, sortOrder_);
    }
    header->setSortIndicator(sortKey_, sortOrder_);
    // No wider than the screen: the list then scrolls to its further columns.
    const int wanted = int(std::min<long>(width() + sum - lvTrades->width(), QWIDGETSIZE_MAX));
    ResizeWithFreshPaints(this,
                          QSize(SizeOnScreen(this, QSize(wanted, height())).width(), height()));
}

void frmTradeList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    // Works with differences, not absolute places. If the window grows from 531 to 631 pixels
    // high, dh is 100: the list goes from 433 to 533 high and the buttons from 448 to 548 down.
    // Extra width goes to the list alone. The return above leaves the stored size untouched while
    // minimized, so the next difference is still taken from the size the children were placed for.
    const int dh = height() - iFormHeight;
    const int dw = width() - iFormWidth;
    lvTrades->resize(std::max(0, lvTrades->width() + dw), std::max(0, lvTrades->height() + dh));
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdPrint, cmdCopy, cmdBreak, cmdCancelOrder, cmdMove, cmdCancelDisplayedOrders,
             cmdKillOrder, cmdClose, cmdKillDisplayedOrders, Label2, lblTotal, Label3, lblExec,
             Label5, lblCancel, Label8})
        w->move(w->x(), w->y() + dh);
    iFormHeight = height();
    iFormWidth = width();
}

// ---------------------------------------------------------------- sorting, checks

void frmTradeList::lvTrades_ColumnClick(int column) {
    // The sort the list shows may be one put back from an earlier opening.
    sortKey_ = sorted_->sortColumn();
    sortOrder_ = sorted_->sortOrder();
    // A click on the column already sorted by turns the order round; another column starts
    // ascending.
    if (column == sortKey_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        sortKey_ = column;
        sortOrder_ = Qt::AscendingOrder;
    }
    sorted_->sort(sortKey_, sortOrder_);
    lvTrades->header()->setSortIndicator(sortKey_, sortOrder_);
}

// Makes the selection equal to the checked rows. ClearAndSelect drops whatever was selected
// before, so a row merely clicked loses its highlight, and the Rows flag widens the single cell
// chosen in each row to the whole row.
void frmTradeList::SelectCheckedRows() {
    QItemSelection selection;
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->isChecked(row)) {
            const QModelIndex at = sorted_->mapFromSource(model_->index(row, 0));
            selection.select(at, at);
        }
    lvTrades->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

void frmTradeList::lvTrades_ItemCheck(int row) {
    // While quietChecks_ is set, a changed check leaves both the selection and iLastItemIndex
    // alone.
    if (quietChecks_)
        return;
    iLastItemIndex = row + 1;
    SelectCheckedRows();
    // Matters for a row just unchecked, which SelectCheckedRows has left out: it is selected again
    // and stays so until a mouse release rebuilds the selection.
    lvTrades->selectionModel()->select(sorted_->mapFromSource(model_->index(row, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void frmTradeList::lvTrades_MouseUp() {
    SelectCheckedRows();
}

QString frmTradeList::rtfTradesText() const {
    // copyRows_ is zero from the start of a load until EndLoad sets it, so a load that stopped
    // early leaves it at zero.
    return model_->copyText(copyRows_);
}

// ---------------------------------------------------------------- loading

void frmTradeList::AcceptBatch(int source, const ado::Rows& batch, long first,
                               frmPleaseWait& wait) {
    // The batch's rows are read from the batch itself (one result, found at
    // once), and shown as rows `first` on of the source.
    const ListSource& kept = model_->source(source);
    // Inside s the rows count from zero, and `first` turns them into rows of the source: in a
    // batch that follows 500 rows, row 3 is kept as 503. Kind, part and field map are those the
    // model holds for the source.
    const ListSource s{batch, kept.kind, kept.part, kept.field};
    // One number serves for all the waiting rows. That holds because the end of a query shows its
    // remaining rows before the next query can bring another source.
    pendingSource_ = source;
    const bool trades = s.kind == ListKind::Trades;
    bool labelDue = false;
    try {
        for (long row = 0; row < s.rows.rowCount(); ++row) {
            if (IsAllowedTrader(session_, ListRowUser(s, row)) ||
                IsAllowedTrader(session_, ListRowOther(s, row))) {
                // Done before the row is counted or queued, so a row that fails here is in neither
                // the totals nor the list.
                CheckListRow(s, row);
                const auto whole = [&](int field) {
                    return s.rows.value(row, s.field[field]).toLongLong();
                };
                // Counts the rows that passed the trader test above; rows for other traders add
                // nothing to any total.
                ++counters_.rows;
                if (trades) {
                    counters_.executed += whole(tradefields::execQuantity);
                } else {
                    counters_.total += whole(ticketfields::tkQuantity);
                    counters_.executed += whole(ticketfields::tkQuantityExecuted);
                    // Killed quantity counts as cancelled: 200 cancelled and 100 killed add 300.
                    counters_.cancelled += whole(ticketfields::tkQuantityCancelled) +
                                           whole(ticketfields::tkQuantityKilled);
                }
                pendingRows_.push_back(int32_t(first + row));
            }
            // The label changes when the count stands on a multiple of ten at some row of the
            // batch, and shows it rounded down. Going from 37 to 47 shows 40; going from 43 to 47
            // leaves the label alone.
            if (counters_.rows % 10 == 0)
                labelDue = true;
        }
    } catch (const RuntimeError& error) {
        // Keeping the failure here makes the receiver in RunQuery ignore later batches, and lets
        // the end of the query report it and stop the load. Rows accepted before the bad one are
        // still shown.
        rowsTaken_ = Outcome<Nothing>::Failed(DbFailure::Of(error));
        ShowPendingRows();
        if (wait.Query)
            wait.Query->cancel();
        return;
    }
    // The count before the rows it counts, so the wait window never lags the list.
    if (labelDue)
        wait.lblWait->setText(renderingText(counters_.rows - counters_.rows % 10));
    // The first rows at once, then the rows of a few batches together (each
    // showing costs the view a repaint), never so many that placing them in
    // the sort holds the window.
    if (model_->shownRows() == 0 || !shownClock_.isValid() ||
        shownClock_.elapsed() >= kShowEveryMs || pendingRows_.size() >= kShowAtMostRows)
        ShowPendingRows();
}

void frmTradeList::ShowPendingRows() {
    if (!pendingRows_.empty())
        model_->addRows(pendingSource_, pendingRows_);
    pendingRows_.clear();
    // Restarted even when no row was waiting, so the interval runs from the last call, not the
    // last row shown.
    shownClock_.start();
}

// Runs one query behind a wait window. The receiver takes the batches; end cleans up and tells the
// caller whether the load goes on. A failure while taking rows stops the load, whereas a query
// that could not start is reported and the load still goes on.
void frmTradeList::RunQuery(std::shared_ptr<ListQuery> query, ListKind kind, RangePart part,
                            const ListQueryBounds& bounds, const ReportCriteria& criteria,
                            std::function<void(bool goesOn)> ended) {
    auto* wait = new frmPleaseWait(this);
    // The callbacks below hold this pointer, so the window must not delete itself when closed; end
    // does it with deleteLater.
    wait->setAttribute(Qt::WA_DeleteOnClose, false);
    wait->lblWait->setText(QStringLiteral("Running query..."));
    currentWait_ = wait;
    runningQuery_ = query;
    // Shared because the number is found at the first batch and needed by later calls of the
    // receiver. -1 means that the model has no source for this query yet.
    const auto source = std::make_shared<int>(-1);
    const auto receiver = [this, wait, source, kind, part](const ado::Rows& batch) {
        if (!rowsTaken_.isDone())
            return;
        long first = 0;
        if (*source < 0) {
            ReadRights();
            *source = model_->addSource(batch, kind, part);
            wait->lblWait->setText(QStringLiteral("Rendering results..."));
        } else {
            // Read before the append, while the count is still the number of rows already there,
            // which is where the new batch begins.
            first = model_->source(*source).rows.rowCount();
            model_->appendBatch(*source, batch);
        }
        AcceptBatch(*source, batch, first, *wait);
    };
    const auto end = [this, wait, ended = std::move(ended)] {
        // Rows still held back by the interval must be in the list before the caller counts them
        // or starts the next part.
        ShowPendingRows();
        wait->hide();
        wait->deleteLater();
        // Cleared before ended runs, since that may reach FinishLoad and close the window, and
        // closeEvent refuses while a wait window is set.
        currentWait_ = nullptr;
        ReleaseQuery(std::exchange(runningQuery_, nullptr));
        ended(!Show(rowsTaken_));
    };
    // The casts rest on the query having been made for this same kind: RunPart passes the kind to
    // MakeListQuery, and takes an early connection only when its kind matches.
    const Outcome<Nothing> started =
        kind == ListKind::Trades
            ? static_cast<GetTrades&>(*query).ExecuteQuery(
                  TradeArgs(criteria, mode_.bAwayTrade, bounds), wait->Waiter(), receiver, end)
            : static_cast<GetTickets&>(*query).ExecuteQuery(
                  TicketArgs(criteria, mode_.bPending, bounds), wait->Waiter(), receiver, end);
    if (Show(started,
             [&query](const DbFailure& failure) { MsgBox(query->ErrorText(failure), vbOKOnly); }))
        end();
}

void frmTradeList::ReleaseQuery(std::shared_ptr<ListQuery> query) {
    // The task owns the pointer it was given, so the query lives until Release has run even though
    // the window has let go of it. Its outcome is not used.
    async::Run(
        this,
        [query = std::move(query)] {
            query->Release();
            return Outcome<Nothing>::Done();
        },
        [](const Outcome<Nothing>&) {});
}

// Works out which database the first query will need and starts opening it ahead of the load. It
// reads the report mode itself, because mode_ is not set until PrepareLayout.
void frmTradeList::OpenFirstConnection() {
    const ReportMode mode = CurrentReportMode(session_);
    const ListKind kind = mode.bTrade ? ListKind::Trades : ListKind::Tickets;
    try {
        WhenReportCriteria(session_, this, [this, kind, mode](const ReportCriteria& criteria) {
            const std::optional<DatabaseType> database =
                FirstListDatabase(criteria, kind == ListKind::Tickets, mode.bPending, today());
            // Once the load has asked for its first connection, one opened now would find no
            // taker.
            if (!database || firstQueryAsked_)
                return;
            auto early =
                std::make_shared<EarlyConnection>(EarlyConnection{kind, *database, {}, {}});
            early_ = early;
            work_->startRead(
                {},
                [made = MakeListQuery(Access::Of(session_), kind), type = int16_t(*database)] {
                    return InitListQuery(made, type);
                },
                [this, early](const Opened& opened) {
                    // Three cases. If the load is already waiting, it gets the result directly. If
                    // the connection is still on offer, the result is kept until asked for. If it
                    // was dropped meanwhile, an opened query is released here.
                    if (early->taker)
                        std::exchange(early->taker, nullptr)(opened);
                    else if (early_ == early)
                        early->opened = opened;
                    else if (opened.isDone())
                        ReleaseQuery(opened.value());
                });
        });
    } catch (const std::exception&) {
        // The load reads the criteria again and tells why it cannot.
    }
}

// On true, `then` has been moved away and will be called with the early result. On false it is
// untouched, and the caller must open a connection itself.
bool frmTradeList::TakeEarlyConnection(ListKind kind, DatabaseType database,
                                       std::function<void(const Opened&)>& then) {
    firstQueryAsked_ = true;
    const std::shared_ptr<EarlyConnection> early = early_;
    // A connection for another kind or database is of no use to the load, so it is dropped rather
    // than kept.
    if (!early || early->kind != kind || early->database != database) {
        DropEarlyConnection();
        return false;
    }
    early_.reset();
    // Still opening: the callback in OpenFirstConnection finds the taker and calls it when the
    // result is in.
    if (!early->opened) {
        early->taker = std::move(then);
        return true;
    }
    // Taken as the load's own opening is: from the events.
    QMetaObject::invokeMethod(
        this, [then = std::move(then), opened = *early->opened] { then(opened); },
        Qt::QueuedConnection);
    return true;
}

// Releases the query if it has already opened. If it is still opening, clearing early_ is enough,
// as the callback then sees it is no longer on offer and releases it.
void frmTradeList::DropEarlyConnection() {
    const std::shared_ptr<EarlyConnection> early = std::exchange(early_, nullptr);
    if (early && early->opened && early->opened->isDone())
        ReleaseQuery(early->opened->value());
}

// Opens a connection and runs one query for one date range, then calls next. A failure or a
// requested close leads to FinishLoad instead, and a window already closed just gives the query
// back.
void frmTradeList::RunPart(ListKind kind, RangePart part, const ListQueryBounds& bounds,
                           const ReportCriteria& criteria, bool initFailureStops,
                           std::function<void()> next) {
    std::function<void(const Opened&)> opened = [this, kind, part, bounds, criteria,
                                                 initFailureStops,
                                                 next = std::move(next)](const Opened& opened) {
        const std::shared_ptr<ListQuery> query = opened.isDone() ? opened.value() : nullptr;
        if (closed_) {
            if (query)
                ReleaseQuery(query);
            return;
        }
        // A close asked for while the connection was opening is honoured here, before a new wait
        // window appears.
        if (!query || closeRequested_) {
            ShowIfNotDone(opened);
            if (query)
                ReleaseQuery(query);
            FinishLoad();
            return;
        }
        // initFailureStops is set for a ticket list read in one part. Trades, and both halves of a
        // split range, go on to RunQuery after the message.
        if (!query->ready()) {
            MsgBox(query->ConnectFailedText(), vbOKOnly);
            // A ticket list whose connection failed loads nothing and shows no totals.
            if (initFailureStops) {
                SetMousePointer(vbDefault);
                FinishLoad();
                return;
            }
        }
        RunQuery(query, kind, part, bounds, criteria, [this, next](bool goesOn) {
            if (goesOn)
                next();
            else
                FinishLoad();
        });
    };
    if (TakeEarlyConnection(kind, bounds.database, opened))
        return;
    // `opened` is still whole at this point, since TakeEarlyConnection moves it only when it
    // returns true.
    work_->startRead(
        {},
        [made = MakeListQuery(Access::Of(session_), kind), type = int16_t(bounds.database)] {
            return InitListQuery(made, type);
        },
        std::move(opened));
}

void frmTradeList::LoadTrades() {
    LoadList(ListKind::Trades);
}

void frmTradeList::LoadTickets() {
    LoadList(ListKind::Tickets);
}

void frmTradeList::LoadList(ListKind kind) {
    SetMousePointer(vbHourglass);
    copyRows_ = 0;
    counters_ = {};
    pendingRows_.clear();
    // An invalid clock makes AcceptBatch show the first rows without waiting for the interval.
    shownClock_.invalidate();
    // Each row is shown only for the administrator's traders: the rows wait for the list.
    work_->afterTraderList(session_, {}, [this, kind] {
        try {
            WhenReportCriteria(session_, this, [this, kind](const ReportCriteria& criteria) {
                LoadWith(kind, criteria);
            });
        } catch (const RuntimeError& error) {
            ShowDBError(error);
            FinishLoad();
        }
    });
}

// Chooses between one query and two. For a range split at today the historic half runs first and
// the recent half follows from its end; both add to the same counters_, so the totals cover the
// whole range.
void frmTradeList::LoadWith(ListKind kind, const ReportCriteria& criteria) {
    if (closed_)
        return;
    const bool tickets = kind == ListKind::Tickets;
    try {
        if (tickets)
            TimeInForceCode(criteria.txtTIF); // a bad TIF stops the load before any query
        const DateRangeOutcome outcome = ListDateRangeRule(criteria.startDate, criteria.endDate,
                                                           tickets && mode_.bPending, today());
        // Called after the last part, and only if that part let the load go on, so the total
        // labels are not written for a load stopped by a failure.
        const auto end = [this, tickets] {
            EndLoad(tickets);
            FinishLoad();
        };
        if (outcome != DateRangeOutcome::SplitAtToday) {
            RunPart(kind, RangePart::Only, OnlyBounds(criteria, outcome), criteria, tickets, end);
            return;
        }
        // Each half reads the criteria and the clock when it is prepared.
        RunPart(kind, RangePart::HistoricHalf,
                HistoricHalfBounds(criteria.startDate, ListTimeCriterion(criteria.cmbStartTime),
                                   today()),
                criteria, false, [this, kind, end] {
                    // This runs when the first half has ended, by which time the enclosing try may
                    // have been left, so it catches for itself. The inner callback does so too,
                    // for the same reason.
                    try {
                        WhenReportCriteria(
                            session_, this, [this, kind, end](const ReportCriteria& later) {
                                try {
                                    RunPart(kind, RangePart::RecentHalf,
                                            RecentHalfBounds(later.endDate,
                                                             ListTimeCriterion(later.cmbEndTime),
                                                             today()),
                                            later, false, end);
                                } catch (const RuntimeError& error) {
                                    ShowDBError(error);
                                    FinishLoad();
                                }
                            });
                    } catch (const RuntimeError& error) {
                        ShowDBError(error);
                        FinishLoad();
                    }
                });
    } catch (const RuntimeError& error) {
        ShowDBError(error);
        FinishLoad();
    }
}

// Writes the totals of a load that ran to its end. The total and cancelled labels are filled for
// tickets alone, as PrepareLayout hides them for trades.
void frmTradeList::EndLoad(bool tickets) {
    copyRows_ = model_->shownRows();
    Label8->setText(QString::number(counters_.rows) + QStringLiteral(" records"));
    // QLocale groups the digits in the local manner, 12500 becoming 12,500 in US English, while
    // the record count above stays plain.
    lblExec->setText(QLocale().toString(counters_.executed));
    if (tickets) {
        lblTotal->setText(QLocale().toString(counters_.total));
        lblCancel->setText(QLocale().toString(counters_.cancelled));
    }
    SetMousePointer(vbDefault);
}

} // namespace qb
