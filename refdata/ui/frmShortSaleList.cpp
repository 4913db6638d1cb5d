/*
 * Changes who may sell a stock short, either by granting a symbol to the selected traders or by
 * setting the symbol's rule to one of three choices. On first show the session's trader ids go
 * into traders_, the model behind the list, where they can be picked by hand or found by typing an
 * id. Each change handler copies its input into a function and passes it to Change, the one place
 * that starts the work and reports the result.
 */
#include "qb/frmShortSaleList.h"

#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/SymbolOperations.h"
#include "qb/TabOrder.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>

#include <algorithm>

namespace qb {

namespace {

// The window has no layout, so these sizes and the coordinates below belong together. The right
// column ends at 175 + 205 = 380 and the list at 28 + 284 = 312, which leaves a margin of 10 on
// both sides. The unseen buttons are placed from kWidth as well and move along if it grows.
constexpr int kWidth = 390;
constexpr int kHeight = 322;

QPushButton* PlacedButton(QWidget* parent, const char* name, const char* caption, QRect place) {
    QPushButton* button = NewButton(parent, name, caption);
    button->setGeometry(place);
    return button;
}

void PlacedCaption(QWidget* parent, const char* text, QWidget* buddy, QPoint place) {
    NewCaption(parent, text, buddy)->move(place);
}

} // namespace

// CustomizeWindowHint switches off the default title bar, so just the parts named here appear;
// there is no maximize button, in keeping with the fixed size.
frmShortSaleList::frmShortSaleList(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)), traders_(new QStringListModel(this)) {
    setObjectName(QStringLiteral("frmShortSaleList"));
    setWindowTitle(QStringLiteral("Short Sale List"));
    setFixedSize(kWidth, kHeight);

    lstTraders = new QListView(this);
    lstTraders->setObjectName(QStringLiteral("lstTraders"));
    lstTraders->setModel(traders_);
    // Lets the view measure one entry instead of each, which matters for a long trader list.
    lstTraders->setUniformItemSizes(true);
    lstTraders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several traders can be granted in one go; SelectedTraders collects them.
    lstTraders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstTraders->setGeometry(10, 28, 150, 284);
    PlacedCaption(this, "Trader ID:", lstTraders, {10, 8});

    txtFindName = NewBox(this, "txtFindName");
    txtFindName->setGeometry(175, 28, 130, 22);
    TypeInCapitals(txtFindName);
    // Brings Enter to eventFilter, which starts the search.
    txtFindName->installEventFilter(this);
    PlacedCaption(this, "Search by ID", txtFindName, {175, 8});

    txtSymbol = NewBox(this, "txtSymbol", 6);
    txtSymbol->setGeometry(175, 80, 130, 22);
    TypeInCapitals(txtSymbol);
    PlacedCaption(this, "Symbol:", txtSymbol, {175, 60});

    fraShortable = new QGroupBox(QStringLiteral("Shortable for"), this);
    fraShortable->setObjectName(QStringLiteral("fraShortable"));
    fraShortable->setGeometry(175, 110, 205, 92);
    // The names of these three do not match their captions: optBuy is All, optSell is By Trader
    // and optShortSell is None. cmdReset_Click turns them into the stored letters, so go by the
    // caption when changing either place.
    optBuy = new QRadioButton(QStringLiteral("All"), fraShortable);
    optBuy->setObjectName(QStringLiteral("optBuy"));
    optBuy->move(12, 20);
    optSell = new QRadioButton(QStringLiteral("By Trader"), fraShortable);
    optSell->setObjectName(QStringLiteral("optSell"));
    optSell->move(12, 42);
    optShortSell = new QRadioButton(QStringLiteral("None"), fraShortable);
    optShortSell->setObjectName(QStringLiteral("optShortSell"));
    optShortSell->move(12, 64);

    cmdAdd = PlacedButton(this, "cmdAdd", "Add User Permission", {175, 212, 205, 28});
    cmdReset = PlacedButton(this, "cmdReset", "Change Stock Permission", {175, 246, 205, 28});
    cmdExit = PlacedButton(this, "cmdExit", "&Close", {175, 284, 205, 28});
    // These three lie beyond the window's right edge; out of sight, they are
    // no Tab stops either, so none is pressed unseen.
    cmdDeleteStock =
        PlacedButton(this, "cmdDeleteStock", "Delete Stock", {kWidth + 20, 212, 140, 28});
    cmdRestoreStock =
        PlacedButton(this, "cmdRestoreStock", "Restore Stock", {kWidth + 20, 246, 140, 28});
    cmdVevirOzurMode =
        PlacedButton(this, "cmdVevirOzurMode", "Reset VevirOzur", {kWidth + 20, 284, 140, 28});
    for (QPushButton* unseen : {cmdDeleteStock, cmdRestoreStock, cmdVevirOzurMode})
        unseen->setFocusPolicy(Qt::NoFocus);

    KeepOwnTabOrder(this);
    // Each entry is linked to the one before it, hence the start at 1: nine controls give eight
    // links. The unseen buttons are left out on purpose.
    QWidget* order[] = {lstTraders,   txtFindName, txtSymbol, optBuy, optSell,
                        optShortSell, cmdAdd,      cmdReset,  cmdExit};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmdAdd, &QPushButton::clicked, this, &frmShortSaleList::cmdAdd_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmShortSaleList::cmdReset_Click);
    // Closing only hides the window, so the loaded traders and the typed text are still there at
    // the next show.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdDeleteStock, &QPushButton::clicked, this, &frmShortSaleList::cmdDeleteStock_Click);
    connect(cmdRestoreStock, &QPushButton::clicked, this, &frmShortSaleList::cmdRestoreStock_Click);
    connect(cmdVevirOzurMode, &QPushButton::clicked, this,
            [] { MsgBox(QStringLiteral("not in use")); });
}

void frmShortSaleList::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // Set first, so that later shows do not run Form_Load again and clear the symbol.
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmShortSaleList::Form_Load() {
    txtSymbol->clear();
    // The controls listed are the ones that need trader ids. Changing a symbol's rule does not
    // depend on them, so its controls are not held back.
    work_->afterTraderList(session_, {lstTraders, txtFindName, cmdAdd},
                           [this] { traders_->setStringList(session_.traders.ids()); });
}

// ---------------------------------------------------------------- finding a trader

bool frmShortSaleList::eventFilter(QObject* watched, QEvent* event) {
    // Return is the main key and Enter the one on the keypad. The search must come before clear(),
    // as it reads the box, and returning true keeps the key from going any further. With an empty
    // box the key passes on as usual.
    if (watched == txtFindName && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !txtFindName->text().isEmpty()) {
            FindTraderById();
            txtFindName->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmShortSaleList::FindTraderById() {
    // Cleared before the search, so an id that is not found leaves no trader selected rather than
    // the previous one, who could then be granted a stock by mistake.
    lstTraders->clearSelection();
    const QString wanted = Trim(txtFindName->text());
    const QStringList ids = traders_->stringList();
    for (int row = 0; row < ids.size(); ++row)
        if (ids[row].compare(wanted, Qt::CaseInsensitive) == 0) {
            const QModelIndex found = traders_->index(row);
            // Moves the current row and the selection together, so arrow keys carry on from the
            // trader found.
            lstTraders->selectionModel()->setCurrentIndex(found,
                                                          QItemSelectionModel::ClearAndSelect);
            lstTraders->scrollTo(found);
            return;
        }
}

QStringList frmShortSaleList::SelectedTraders() const {
    QModelIndexList chosen = lstTraders->selectionModel()->selectedRows();
    // Qt does not promise selectedRows in list order, so the ids are sorted by row: picking rows
    // 5, 2 and 9 yields 2, 5, 9.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex& row : chosen)
        ids << row.data().toString();
    return ids;
}

// ---------------------------------------------------------------- changes

QString frmShortSaleList::Symbol() const {
    return Trim(txtSymbol->text());
}

void frmShortSaleList::cmdAdd_Click() {
    // Traders and symbol are copied at the click, so what is granted is what the window showed
    // then, whatever happens to the boxes afterwards.
    const QStringList traders = SelectedTraders();
    const QString symbol = Symbol();
    Change([traders,
            symbol](const Access& access) { return GrantShortSales(access, traders, symbol); },
           [] { MsgBox(QStringLiteral("Added users short permission!")); });
}

void frmShortSaleList::cmdReset_Click() {
    const QString symbol = Symbol();
    // All gives E, By Trader gives A and None gives N; note that A does not belong to All. N is
    // also the result when no option is checked.
    const QString letter = optBuy->isChecked()    ? QStringLiteral("E")
                           : optSell->isChecked() ? QStringLiteral("A")
                                                  : QStringLiteral("N");
    Change(
        [symbol, letter](const Access& access) { return SetShortSaleRule(access, symbol, letter); },
        [] {
            MsgBox(QStringLiteral("Permission Changed"), vbOKOnly,
                   QStringLiteral("Changed Permission"));
        });
}

void frmShortSaleList::cmdDeleteStock_Click() {
    // Works on the typed symbol alone; selected traders and the option buttons play no part, and
    // the same goes for restoring.
    const QString symbol = Symbol();
    Change([symbol](const Access& access) { return RemoveShortSaleStock(access, symbol); },
           [] { MsgBox(QStringLiteral("Deleted stock - please reload Executor now!")); });
}

void frmShortSaleList::cmdRestoreStock_Click() {
    const QString symbol = Symbol();
    Change([symbol](const Access& access) { return RestoreShortSaleStock(access, symbol); },
           [] { MsgBox(QStringLiteral("Restored stock - please reload Executor now!")); });
}

// Runs change with an Access taken from the session and then calls done for the success message.
// Both functions are captured by copy, because the handler that passed them in has returned by the
// time the result arrives. In the control list fraShortable stands for its three radio buttons,
// which are its children, and cmdExit is left out, so the window can be hidden meanwhile.
void frmShortSaleList::Change(const std::function<Outcome<SymbolWritten>(const Access&)>& change,
                              const std::function<void()>& done) {
    // The change's message comes before its audit record's failure, as the
    // record is written after it.
    work_->start(
        {lstTraders, txtFindName, txtSymbol, fraShortable, cmdAdd, cmdReset, cmdDeleteStock,
         cmdRestoreStock},
        [access = Access::Of(session_), change] { return change(access); },
        [done](const Outcome<SymbolWritten>& changed) {
            Show(changed, {[&done] { done(); }, EveryFailedPart()});
        });
}

} // namespace qb
