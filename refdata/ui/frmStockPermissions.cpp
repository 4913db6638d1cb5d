/*
 * Maintains the list of stock symbols with their name, listing and two flags. The records live in
 * stocks_, and the view shows them through the sorted proxy sorted_, so row numbers of the two
 * must not be mixed. On first show loading_ streams the records in batches, and Save and Delete
 * stay locked until it ends. Selecting a row leads through currentChanged to ShowStock, which
 * fills the boxes. A save or delete goes through work_ first and touches stocks_ only once it has
 * succeeded.
 */
#include "qb/frmStockPermissions.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/StockList.h"
#include "qb/SymbolOperations.h"
#include "qb/TabOrder.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmOptionList.h"
#include "qb/frmVevirozurMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace qb {

namespace {

const char* const kListings[] = {"AMEX", "ARCA", "BATS", "Nasdaq", "NYSE", "OTCBB"};

// The counterpart of the comparison with Y in ShowStock; both must use the same letters.
QString YesNo(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

// Members are initialized in the order the class declares them, not in the order written here, so
// stocks_ has to be declared before sorted_, which is built on it.
frmStockPermissions::frmStockPermissions(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)),
      stocks_(new StockListModel(this)), sorted_(SortedEntries(stocks_)) {
    setObjectName(QStringLiteral("frmStockPermissions"));
    setWindowTitle(QStringLiteral("Manage Symbol List"));

    lstStocks = new QListView(this);
    lstStocks->setObjectName(QStringLiteral("lstStocks"));
    lstStocks->setUniformItemSizes(true);
    lstStocks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStocks->setSelectionMode(QAbstractItemView::SingleSelection);
    lstStocks->setModel(sorted_);
    lstStocks->setFixedWidth(130);
    lstStocks->setMinimumHeight(300);

    txtStock = NewBox(this, "txtStock", 10);
    TypeInCapitals(txtStock);
    SelectTextOnEntry(txtStock);
    // Brings Enter and Space in the symbol box to eventFilter, which looks the symbol up.
    txtStock->installEventFilter(this);
    txtName = NewBox(this, "txtName", 10);
    cmbListing = new QComboBox(this);
    cmbListing->setObjectName(QStringLiteral("cmbListing"));
    for (const char* listing : kListings)
        cmbListing->addItem(QString::fromLatin1(listing));
    // No listing is chosen until a record is shown; otherwise the first one, AMEX, would look like
    // a value of the stock.
    cmbListing->setCurrentIndex(-1);
    chkETF = new QCheckBox(QStringLiteral("ETF"), this);
    chkETF->setObjectName(QStringLiteral("chkETF"));
    chkPreferred = new QCheckBox(QStringLiteral("Preferred"), this);
    chkPreferred->setObjectName(QStringLiteral("chkPreferred"));

    cmdSave = NewButton(this, "cmdSave", "Save");
    cmdDelete = NewButton(this, "cmdDelete", "Delete");
    cmdExit = NewButton(this, "cmdExit", "Close");
    cmdOption = NewButton(this, "cmdOption", "Show Option List");
    // The option list needs a root symbol, so the button waits until ShowStock has put a stock
    // into the box.
    cmdOption->setEnabled(false);
    cmdSymbolMapping = NewButton(this, "cmdSymbolMapping", "Symbol Mapping...");

    auto* details = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) { return NewCaption(this, text, buddy); };
    details->addWidget(label("Symbol", txtStock), 0, 0);
    details->addWidget(txtStock, 0, 1);
    details->addWidget(label("Name", txtName), 1, 0);
    details->addWidget(txtName, 1, 1);
    details->addWidget(label("Listing", cmbListing), 2, 0);
    details->addWidget(cmbListing, 2, 1);
    details->addWidget(chkETF, 3, 1);
    details->addWidget(chkPreferred, 4, 1);

    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdSave, 0, 0);
    buttons->addWidget(cmdDelete, 0, 1);
    buttons->addWidget(cmdOption, 1, 0, 1, 2);
    buttons->addWidget(cmdSymbolMapping, 2, 0, 1, 2);
    buttons->addWidget(cmdExit, 3, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->addLayout(details);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(lstStocks);
    columns->addLayout(right);

    // The order is a chain of pairs, so a new control has to be linked to both of its neighbours
    // or it drops out of the sequence.
    KeepOwnTabOrder(this);
    setTabOrder(lstStocks, txtStock);
    setTabOrder(txtStock, txtName);
    setTabOrder(txtName, cmbListing);
    setTabOrder(cmbListing, chkETF);
    setTabOrder(chkETF, chkPreferred);
    setTabOrder(chkPreferred, cmdSave);
    setTabOrder(cmdSave, cmdDelete);
    setTabOrder(cmdDelete, cmdOption);
    setTabOrder(cmdOption, cmdSymbolMapping);
    setTabOrder(cmdSymbolMapping, cmdExit);

    // Mouse, arrow keys and SelectRow all end up here. It must come after setModel, which gives
    // the view a new selection model. An invalid index, as after clearing the selection, is
    // skipped and the boxes keep their text.
    connect(lstStocks->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ShowStock(current.data().toString());
            });
    connect(cmdSave, &QPushButton::clicked, this, &frmStockPermissions::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmStockPermissions::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdOption, &QPushButton::clicked, this, &frmStockPermissions::cmdOption_Click);
    connect(cmdSymbolMapping, &QPushButton::clicked, this,
            &frmStockPermissions::cmdSymbolMapping_Click);
    // Runs at the end of the load whatever its outcome, so an error is shown and the buttons are
    // still released.
    connect(&loading_, &BackgroundQuery::finished, this, [this] {
        Show(loading_.outcome());
        OnLoadEnd();
    });
}

void frmStockPermissions::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // One load per window: closing only hides it, and a later show finds the records still
        // held.
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------- loading

void frmStockPermissions::Form_Load() {
    stocks_->clear();
    // A save or delete decides by the held records: not before they are all here.
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    // start returns at once. Rows arrive through OnBatch, and the finished signal connected in the
    // constructor marks the end.
    loading_.start(Access::Of(session_).like(Db::Current), StreamStocks,
                   [this](const ado::Rows& batch) { OnBatch(batch); });
}

void frmStockPermissions::OnBatch(const ado::Rows& batch) {
    // Batches that were already under way when the load was stopped are dropped here.
    if (loadStopped_)
        return;
    try {
        stocks_->AddRows(batch);
    } catch (const std::exception& error) {
        // The rows before the faulty one stay listed.
        loadStopped_ = true;
        loading_.cancel();
        ShowDBError(error);
    }
}

void frmStockPermissions::OnLoadEnd() {
    cmdSave->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// ---------------------------------------------------------------- showing

void frmStockPermissions::ShowStock(const QString& symbol) {
    // Held points at the record inside the model, or is null for a symbol not in the list.
    Stock* held = stocks_->Held(symbol);
    txtStock->clear();
    chkETF->setChecked(false);
    chkPreferred->setChecked(false);
    if (!held)
        return;
    txtStock->setText(held->Stock);
    txtName->setText(held->Name);
    // The match is exact, case included: a record with NASDAQ does not find the entry Nasdaq.
    const int listing =
        cmbListing->findText(held->Listing, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listing < 0)
        return; // a listing the box does not offer ends the display here
    cmbListing->setCurrentIndex(listing);
    // Only a capital Y ticks a box; an empty value or any other letter leaves it clear.
    chkETF->setChecked(held->ETF == QLatin1String("Y"));
    chkPreferred->setChecked(held->Preferred == QLatin1String("Y"));
    cmdOption->setEnabled(true);
    // With the whole symbol selected, the next key typed replaces it.
    txtStock->selectAll();
}

// For the case where no record is left to show; otherwise ShowStock refills the boxes.
void frmStockPermissions::ClearBoxes() {
    txtStock->clear();
    txtName->clear();
    cmbListing->setCurrentIndex(-1);
    chkETF->setChecked(false);
    chkPreferred->setChecked(false);
}

// Expects an index of sorted_, not of stocks_. Qt emits currentChanged only when the current row
// really changes, so for a row that is already current ShowStock is called directly. That happens
// after saving the stock on display, whose boxes must show the record as it was stored.
void frmStockPermissions::SelectRow(const QModelIndex& sortedRow) {
    QItemSelectionModel* selection = lstStocks->selectionModel();
    if (selection->currentIndex() == sortedRow)
        ShowStock(sortedRow.data().toString());
    else
        selection->setCurrentIndex(sortedRow, QItemSelectionModel::ClearAndSelect);
    // Current and selected are separate states in Qt. The branch for an already current row has
    // not selected it yet, and SelectedEntry accepts a row only if it is both.
    selection->select(sortedRow, QItemSelectionModel::ClearAndSelect);
    lstStocks->scrollTo(sortedRow);
}

void frmStockPermissions::FindSymbol(const QString& text) {
    // The row counts in stocks_ order and is negative if there is no such entry, which leaves list
    // and boxes alone. It must be mapped before use: the record at row 40 of the model may stand
    // at row 3 of the sorted list.
    const int row = stocks_->rowOfEntry(text);
    if (row >= 0)
        SelectRow(sorted_->mapFromSource(stocks_->index(row)));
}

QString frmStockPermissions::SelectedEntry() const {
    const QModelIndex current = lstStocks->selectionModel()->currentIndex();
    // A Ctrl+click can deselect the current row, and it must then not count as chosen for
    // deletion. The empty result is what cmdDelete_Click takes as no selection.
    if (!current.isValid() || !lstStocks->selectionModel()->isSelected(current))
        return {};
    return current.data().toString();
}

bool frmStockPermissions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtStock && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter sees the key before the box does, so text() is still the symbol without the
        // space just typed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->text() == QLatin1String(" "))
            FindSymbol(txtStock->text()); // the key still reaches the box
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- save, delete

void frmStockPermissions::cmdSave_Click() {
    const QString symbol = Trim(txtStock->text());
    const QString listing = Trim(cmbListing->currentText());
    // The values go by position: symbol, name, listing, ETF, Preferred. All are strings, so
    // swapping two of them would still compile.
    const Stock saved{symbol, Trim(txtName->text()), listing, YesNo(chkETF), YesNo(chkPreferred)};
    // Looked up at the click and passed along, so SaveListedStock knows whether the symbol is
    // already in the list.
    const bool held = stocks_->StockExists(symbol);
    work_->start(
        changeControls(),
        [access = Access::Of(session_), saved, held] {
            return SaveListedStock(access, saved, held);
        },
        [this, saved](const Outcome<SymbolWritten>& done) {
            // Show returns true when the save did not go through; the list then keeps its old
            // record and the boxes keep the user's input.
            if (Show(done))
                return;
            // The record is overwritten in place if the symbol is held, and added otherwise, so
            // saving a symbol twice does not list it twice.
            if (Stock* record = stocks_->Held(saved.Stock))
                *record = saved;
            else
                stocks_->AddStock(saved);
            // Comes after the model is updated, since a new symbol can be found and selected only
            // once it has a row.
            FindSymbol(saved.Stock);
            MsgBox(QStringLiteral("Symbol Saved"), vbInformation);
        });
}

void frmStockPermissions::cmdDelete_Click() {
    // Deletes the selected entry of the list, not the text in the symbol box, which the user may
    // have changed since.
    const QString symbol = SelectedEntry();
    if (symbol.isEmpty()) {
        MsgBox(QStringLiteral("Please select a symbol from the list."), vbOKOnly,
               QStringLiteral("Delete Symbol"));
        return;
    }
    if (MsgBox(QStringLiteral("Delete symbol ") + symbol + QStringLiteral("?"), vbYesNo,
               QStringLiteral("Delete Symbol")) != vbYes)
        return;
    work_->start(
        changeControls(),
        [access = Access::Of(session_), symbol] { return RemoveListedStock(access, symbol); },
        [this, symbol](const Outcome<SymbolWritten>& done) {
            if (Show(done))
                return;
            // Cleared before the removal, because Qt would otherwise move the current row to a
            // neighbour while the row goes and so fill the boxes in between. It also makes the
            // selection of the first row below a real change, which brings ShowStock in.
            lstStocks->selectionModel()->clear();
            stocks_->Remove(symbol);
            if (sorted_->rowCount() > 0)
                SelectRow(sorted_->index(0, 0));
            else
                ClearBoxes();
            MsgBox(QStringLiteral("Symbol has been deleted."), vbOKOnly);
        });
}

// Close is left out, so the window can still be hidden while a change is running.
QList<QWidget*> frmStockPermissions::changeControls() const {
    return {lstStocks,    txtStock, txtName,   cmbListing, chkETF,
            chkPreferred, cmdSave,  cmdDelete, cmdOption,  cmdSymbolMapping};
}

// ---------------------------------------------------------------- other windows

void frmStockPermissions::cmdOption_Click() {
    frmOptionList options(session_);
    // The root has to be set before the window is shown. The window is a local object and ends
    // with this call.
    options.m_sRoot = Trim(txtStock->text());
    forms::ShowModal(options, this);
}

void frmStockPermissions::cmdSymbolMapping_Click() {
    frmVevirozurMapping mapping(session_);
    forms::ShowModal(mapping, this);
}

} // namespace qb
