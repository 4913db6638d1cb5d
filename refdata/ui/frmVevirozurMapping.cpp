/*
 * Lists symbol mappings in a sortable view and lets the user add, update or remove one at a time.
 * The first show starts a streamed read into a rows model, and a sort proxy feeds the view. The
 * trading symbol box drives the rest: whether its text matches a listed key decides the caption of
 * the add button and whether removal is enabled. Writes go through one confirm-and-run path, and a
 * successful one reads the whole list again.
 */
#include "qb/frmVevirozurMapping.h"

#include "qb/Dialogs.h"
#include "qb/RefdataWidgets.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SymbolOperations.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qb {

namespace {

// Column positions in the order of the column list given to the rows model in the constructor, so
// a change to one needs the same change to the other. The view and the proxy use the same numbers.
enum MappingColumn { TradingSymbol, ClearingSymbol, MappingDate, MappingUser };

} // namespace

// The proxy's initialiser reads mappings_, so the class must declare mappings_ before sorted_.
frmVevirozurMapping::frmVevirozurMapping(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)),
      mappings_(
          new RowsModel({{QStringLiteral("TradingSymbol"), QStringLiteral("Trading Symol"), 15},
                         {QStringLiteral("ClearingSymbol"), QStringLiteral("Clearing Symol"), 15},
                         {QStringLiteral("sysDate"), QStringLiteral("Date"), 22},
                         {QStringLiteral("sysuser"), QStringLiteral("User"), 15}},
                        this)),
      sorted_(new RowsSortProxy(mappings_, this)) {
    setObjectName(QStringLiteral("frmVevirozurMapping"));
    setWindowTitle(QStringLiteral("Vevirozur Mapping"));
    // Makes rowOfKey() search by trading symbol, which Lookup() depends on.
    mappings_->setKeyColumn(QStringLiteral("TradingSymbol"));

    lvVevirozurMapping = new QTreeView(this);
    lvVevirozurMapping->setObjectName(QStringLiteral("lvVevirozurMapping"));
    lvVevirozurMapping->setRootIsDecorated(false);
    lvVevirozurMapping->setUniformRowHeights(true);
    lvVevirozurMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVevirozurMapping->setSelectionMode(QAbstractItemView::SingleSelection);
    lvVevirozurMapping->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model is set before the widths below, because the header has no columns to size until
    // then.
    lvVevirozurMapping->setModel(sorted_);
    sorted_->sort(TradingSymbol, Qt::AscendingOrder);
    lvVevirozurMapping->setColumnWidth(TradingSymbol, 110);
    lvVevirozurMapping->setColumnWidth(ClearingSymbol, 110);
    lvVevirozurMapping->setColumnWidth(MappingDate, 160);
    lvVevirozurMapping->setMinimumSize(480, 260);

    fraMapping = new QGroupBox(QStringLiteral("Symbol Mapping"), this);
    fraMapping->setObjectName(QStringLiteral("fraMapping"));
    txtFrom = NewBox(fraMapping, "txtFrom", 35);
    txtTo = NewBox(fraMapping, "txtTo", 35);
    cmdAddEdit = NewButton(fraMapping, "cmdAddEdit", "&Add");
    cmdRemove = NewButton(fraMapping, "cmdRemove", "&Remove");

    auto* fields = new QGridLayout(fraMapping);
    fields->addWidget(NewCaption(fraMapping, "Trading Symbol:", txtFrom), 0, 0);
    fields->addWidget(txtFrom, 0, 1);
    fields->addWidget(cmdAddEdit, 0, 2);
    fields->addWidget(NewCaption(fraMapping, "Clearing Symbol:", txtTo), 1, 0);
    fields->addWidget(txtTo, 1, 1);
    fields->addWidget(cmdRemove, 1, 2);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvVevirozurMapping, 1);
    rows->addWidget(fraMapping);

    connect(lvVevirozurMapping, &QTreeView::clicked, this, &frmVevirozurMapping::ShowMapping);
    // textChanged also fires when the program sets the text, so ShowMapping() reaches Lookup()
    // through this connection.
    connect(txtFrom, &QLineEdit::textChanged, this, &frmVevirozurMapping::Lookup);
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmVevirozurMapping::cmdAddEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmVevirozurMapping::cmdRemove_Click);
    connect(&loading_, &BackgroundQuery::finished, this, [this](async::Ended outcome) {
        Show(loading_.outcome());
        OnLoadEnd(outcome);
    });
}

void frmVevirozurMapping::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // Later shows keep the rows already read; only the first one starts a load from here.
        loaded_ = true;
        LoadMappings();
    }
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------- the list

void frmVevirozurMapping::LoadMappings() {
    // Batches are appended as they arrive, so the old rows must go first or a reload would list
    // them twice.
    mappings_->clear();
    loading_.start(Access::Of(session_).like(Db::Current), StreamSymbolMappings,
                   [this](const ado::Rows& batch) { mappings_->append(batch); });
}

void frmVevirozurMapping::OnLoadEnd(async::Ended outcome) {
    if (outcome != async::Ended::Done || sorted_->rowCount() == 0)
        return;
    // Row 0 of the proxy is the first mapping in the view's current sort order, not the first one
    // read.
    ShowMapping(sorted_->index(0, TradingSymbol));
    // Needed even after ShowMapping(): if the box already held this symbol, setText() emits no
    // textChanged, and the button states would still be those from before the reload.
    Lookup();
}

void frmVevirozurMapping::ShowMapping(const QModelIndex& sortedRow) {
    if (!sortedRow.isValid())
        return;
    // The view hands over a proxy row, while the model's texts are addressed by source row. If the
    // last row read sorts first, proxy row 0 maps to that last source row.
    const int row = sorted_->mapToSource(sortedRow).row();
    txtFrom->setText(mappings_->text(row, TradingSymbol));
    txtTo->setText(mappings_->text(row, ClearingSymbol));
}

// Matches the trading symbol box against the listed keys and sets the buttons to suit. Without a
// match the clearing symbol and the list's selection stay as they are, so a new pair can be typed.
void frmVevirozurMapping::Lookup() {
    const int row = mappings_->rowOfKey(txtFrom->text());
    if (row < 0) {
        cmdAddEdit->setText(QStringLiteral("&Add"));
        cmdRemove->setEnabled(false);
        return;
    }
    txtTo->setText(mappings_->text(row, ClearingSymbol));
    const QModelIndex shown = sorted_->mapFromSource(mappings_->index(row, TradingSymbol));
    // Selecting from code emits no clicked signal, so this does not lead back into ShowMapping().
    lvVevirozurMapping->selectionModel()->setCurrentIndex(
        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvVevirozurMapping->scrollTo(shown);
    lvVevirozurMapping->setFocus();
    cmdAddEdit->setText(QStringLiteral("&Update"));
    cmdRemove->setEnabled(true);
}

// ---------------------------------------------------------------- writes

void frmVevirozurMapping::SaveMapping(const QString& tradingSymbol, const QString& clearingSymbol,
                                      const QString& action,
                                      const std::function<void(bool written)>& then) {
    const QString trading = Trim(tradingSymbol);
    if (const auto refusal = MappingSymbolRefusal(trading)) {
        ShowRefusal(*refusal);
        return then(false);
    }
    // An action other than "Add" or "Update" counts as Remove, so callers must pass those two
    // words exactly.
    const MappingChange change = action == QLatin1String("Add")      ? MappingChange::Add
                                 : action == QLatin1String("Update") ? MappingChange::Update
                                                                     : MappingChange::Remove;
    const QString verb = change == MappingChange::Add      ? QStringLiteral("add")
                         : change == MappingChange::Update ? QStringLiteral("update")
                                                           : QStringLiteral("delete");
    if (MsgBox(QStringLiteral("You are about to ") + verb + QStringLiteral(" ") + tradingSymbol +
                   QStringLiteral(".") + kCrLf +
                   QStringLiteral("Are you sure you want to proceed?"),
               vbYesNo, QStringLiteral("Warning")) != vbYes)
        return then(false);
    const QString clearing = Trim(clearingSymbol);
    work_->start(
        {lvVevirozurMapping, fraMapping},
        [access = Access::Of(session_), change, trading, clearing] {
            return ChangeSymbolMapping(access, change, trading, clearing);
        },
        [then](const Outcome<Nothing>& written) { then(!ShowIfNotDone(written)); });
}

void frmVevirozurMapping::cmdAddEdit_Click() {
    // The caption set by Lookup() doubles as the action: "&Update" becomes "Update". A reworded
    // caption would fall through to Remove in SaveMapping().
    const QString action = QString(cmdAddEdit->text()).remove(QLatin1Char('&')); // "Add", "Update"
    SaveMapping(txtFrom->text(), txtTo->text(), action, [this](bool written) {
        if (written)
            LoadMappings();
    });
}

void frmVevirozurMapping::cmdRemove_Click() {
    // After a successful removal the list has just been cleared for reading, so Lookup() can turn
    // Remove off until OnLoadEnd() looks again. After a refusal it selects the row of the box's
    // symbol again.
    const auto afterwards = [this](bool reload) {
        if (reload)
            LoadMappings();
        lvVevirozurMapping->setFocus();
        Lookup();
    };
    const QModelIndexList chosen = lvVevirozurMapping->selectionModel()->selectedRows();
    // With no row chosen nothing is removed, and the list is read again.
    if (chosen.isEmpty())
        return afterwards(true);
    // The symbol comes from the selected row, not from the text box; removal passes no clearing
    // symbol.
    SaveMapping(mappings_->text(sorted_->mapToSource(chosen.first()).row(), TradingSymbol),
                QString(), QStringLiteral("Remove"), afterwards);
}

} // namespace qb
