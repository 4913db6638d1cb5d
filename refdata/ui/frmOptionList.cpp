/*
 * Shows the option series of one root symbol, m_sRoot, in a grid and lets the user add, update or
 * delete them. The first show event starts a background query whose batches fill series_ and
 * known_; Add and Delete stay disabled until it ends. A click on a row copies it into the detail
 * boxes, and Add and Delete work from those boxes, not from the row. After a successful write the
 * model and known_ are changed to match, without reading again. known_ decides whether Add asks
 * before it updates.
 */
#include "qb/frmOptionList.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/OptionSeries.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/SymbolOperations.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/WorkstationLocale.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qb {

frmOptionList::frmOptionList(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)),
      series_(new OptionSeriesModel(this)) {
    setObjectName(QStringLiteral("frmOptionList"));
    setWindowTitle(QStringLiteral("OptionList"));

    fgOptions = new QTableView(this);
    fgOptions->setObjectName(QStringLiteral("fgOptions"));
    fgOptions->setModel(series_);
    fgOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The clicked row shows in the highlight colour, not as a selection.
    fgOptions->setSelectionMode(QAbstractItemView::NoSelection);
    fgOptions->verticalHeader()->hide();
    fgOptions->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fgOptions->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fgOptions->horizontalHeader()->setStretchLastSection(true);
    fgOptions->setColumnWidth(SeriesRow::OptionSymbol, 170);
    fgOptions->setMinimumSize(560, 260);

    fraDetail = new QGroupBox(QStringLiteral("Symbol Detail :"), this);
    fraDetail->setObjectName(QStringLiteral("fraDetail"));
    txtOptionSymbol = NewBox(fraDetail, "txtOptionSymbol", 35);
    cmbType = new QComboBox(fraDetail);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->addItems({QStringLiteral("Put"), QStringLiteral("Call")});
    // No type is preselected, so an untouched box gives cmdAdd_Click an empty type to check.
    cmbType->setCurrentIndex(-1);
    txtStrikePrice = NewBox(fraDetail, "txtStrikePrice");
    txtContractSize = NewBox(fraDetail, "txtContractSize");
    dtpExpirationDate = new QDateEdit(fraDetail);
    dtpExpirationDate->setObjectName(QStringLiteral("dtpExpirationDate"));
    dtpExpirationDate->setCalendarPopup(true);
    dtpExpirationDate->setDisplayFormat(ShortDateFormat());
    // The minimum date stands for no date: at 1 January 1900 Qt shows the special text, a blank,
    // instead of the date. HoldsDate relies on this.
    dtpExpirationDate->setMinimumDate(QDate(1900, 1, 1));
    dtpExpirationDate->setSpecialValueText(QStringLiteral(" "));
    dtpExpirationDate->setDate(QDate::currentDate());

    auto* detail = new QGridLayout(fraDetail);
    auto label = [this](const char* text, QWidget* buddy) {
        return NewCaption(fraDetail, text, buddy);
    };
    detail->addWidget(label("Option Symbol", txtOptionSymbol), 0, 0);
    detail->addWidget(txtOptionSymbol, 0, 1);
    detail->addWidget(label("Call/Put", cmbType), 0, 2);
    detail->addWidget(cmbType, 0, 3);
    detail->addWidget(label("Strike Price", txtStrikePrice), 1, 0);
    detail->addWidget(txtStrikePrice, 1, 1);
    detail->addWidget(label("Contract Size", txtContractSize), 1, 2);
    detail->addWidget(txtContractSize, 1, 3);
    detail->addWidget(label("Expiration Date", dtpExpirationDate), 2, 0);
    detail->addWidget(dtpExpirationDate, 2, 1);

    cmdAdd = NewButton(this, "cmdAdd", "Add");
    cmdDelete = NewButton(this, "cmdDelete", "Delete");
    cmdExit = NewButton(this, "cmdExit", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdExit);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(fgOptions, 1);
    rows->addWidget(fraDetail);
    rows->addLayout(buttons);

    connect(fgOptions, &QTableView::clicked, this, &frmOptionList::fgOptions_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmOptionList::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOptionList::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(&loading_, &BackgroundQuery::finished, this, [this](async::Ended outcome) {
        Show(loading_.outcome());
        OnLoadEnd(outcome);
    });
}

// False for 1 January 1900, the value shown as blank, and true from 2 January 1900 onwards.
bool frmOptionList::HoldsDate() const {
    return dtpExpirationDate->date().isValid() &&
           dtpExpirationDate->date() != dtpExpirationDate->minimumDate();
}

// m_sRoot must be set before the first showing, because Form_Load reads it then and does not run
// again.
void frmOptionList::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

// Entries in known_ carry a count. One at 2 drops to 1 and the symbol stays known; one at 1 drops
// to 0 and is erased. An unknown symbol changes nothing.
void frmOptionList::RemoveKnown(const QString& symbol) {
    auto found = known_.find(symbol);
    if (found != known_.end() && --*found <= 0)
        known_.erase(found);
}

// ---------------------------------------------------------------- loading

void frmOptionList::Form_Load() {
    emptyGrid_ = false;
    series_->setHighlighted(-1);
    known_.clear();
    // The root's own symbol is entered too, not just those of the series read below.
    AddKnown(m_sRoot);
    // Add and Delete decide by the known symbols: not before they are all here.
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);
    // A batch goes into the grid as it arrives, and its symbols into known_. If that throws, the
    // load is cancelled first, so that no further batches join a grid whose load has failed, and
    // then the error is shown.
    loading_.start(Access::Of(session_).like(Db::Current), OptionSeriesLoad(m_sRoot),
                   [this](const ado::Rows& batch) {
                       try {
                           for (const QString& symbol : series_->AddRows(batch))
                               AddKnown(symbol);
                       } catch (const std::exception& error) {
                           loading_.cancel();
                           ShowDBError(error);
                       }
                   });
}

// emptyGrid_ is set for a load that completed without rows, not for one that ended in another way.
// The buttons are enabled however the load ended.
void frmOptionList::OnLoadEnd(async::Ended outcome) {
    if (outcome == async::Ended::Done && series_->rowCount() == 0)
        emptyGrid_ = true;
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// ---------------------------------------------------------------- grid

void frmOptionList::fgOptions_Click(const QModelIndex& cell) {
    if (emptyGrid_ || !cell.isValid())
        return;
    const int row = cell.row();
    series_->setHighlighted(row);
    const SeriesRow& clicked = series_->series(row);
    txtOptionSymbol->setText(clicked.cells[SeriesRow::OptionSymbol]);
    // C selects Call; whatever else the cell holds selects Put.
    cmbType->setCurrentIndex(cmbType->findText(
        clicked.cells[SeriesRow::PutCall] == QLatin1String("C") ? QStringLiteral("Call")
                                                                : QStringLiteral("Put")));
    // The grid holds the date as text, so it has to be turned back into a date for the date box.
    const QDate expiration = ShortDateValue(clicked.cells[SeriesRow::Expiration]);
    if (!expiration.isValid()) {
        ShowDBError(VbRuntimeError(vbErrTypeMismatch));
        return;
    }
    dtpExpirationDate->setDate(expiration);
    txtStrikePrice->setText(clicked.cells[SeriesRow::Strike]);
    txtContractSize->setText(clicked.cells[SeriesRow::ContractSize]);
}

// ---------------------------------------------------------------- add, delete

void frmOptionList::cmdAdd_Click() {
    // Symbols are put in capitals here and in cmdDelete_Click, so abc and ABC mean the same
    // series.
    const QString symbol = Trim(txtOptionSymbol->text()).toUpper();
    const QString type = Trim(cmbType->currentText());
    const QString strike = Trim(txtStrikePrice->text());
    const QString size = Trim(txtContractSize->text());
    if (const auto refusal = OptionSeriesRefusal({symbol, type, strike, size, HoldsDate()}))
        return ShowRefusal(*refusal);
    if (IsKnown(symbol) &&
        MsgBox(QStringLiteral("The option symbol has already existed, do you want to update it?"),
               vbYesNo, QStringLiteral("Confirm Update")) != vbYes)
        return;

    // The first letter is what gets stored: Put gives P and Call gives C, the form that
    // fgOptions_Click reads back.
    const QString putCall = type.left(1).toUpper();
    const QDate expiration = dtpExpirationDate->date();
    int16_t contractSize = 0;
    // contractSize has 16 bits, so a size such as 40000 does not fit. When the conversion fails,
    // ran is false and nothing is stored.
    const bool ran = CallShowingError([&] { contractSize = CInt(size); });
    if (!ran)
        return;
    const OptionSeriesValues series{symbol,     m_sRoot.toUpper(), putCall, strike.toDouble(),
                                    expiration, contractSize};
    // The cells must follow the column order of SeriesRow, as they are read back by its constants.
    // The callback captures the row by value, because it runs after this method has returned.
    const SeriesRow saved{{symbol, putCall, ShortDate(expiration).toUpper(), strike, size}};
    work_->start(
        changeControls(),
        [access = Access::Of(session_), series] { return StoreOptionSeries(access, series); },
        [this, saved](const Outcome<Nothing>& stored) {
            if (ShowIfNotDone(stored))
                return;
            const QString& symbol = saved.cells[SeriesRow::OptionSymbol];
            // An update replaces the row in place; a symbol without a row gives a negative number
            // and is appended.
            const int shown = series_->rowOfSymbol(symbol);
            if (shown >= 0)
                series_->replace(shown, saved);
            else
                series_->append(saved);
            // An update must not enter the symbol again: with a count of 2, a later delete would
            // bring it to 1 and leave it known.
            if (!IsKnown(symbol))
                AddKnown(symbol);
            emptyGrid_ = false;
            MsgBox(QStringLiteral("Symbol Saved"), vbInformation);
        });
}

void frmOptionList::cmdDelete_Click() {
    const QString symbol = Trim(txtOptionSymbol->text()).toUpper();
    if (symbol.isEmpty()) {
        MsgBox(QStringLiteral("Please select the option symbol you would like to delete."),
               vbOKOnly, QStringLiteral("Option Symbol Delete"));
        return;
    }
    if (MsgBox(QStringLiteral("Delete option symbol ") + symbol + QStringLiteral(" ?"), vbYesNo,
               QStringLiteral("Delete Symbol")) != vbYes)
        return;
    work_->start(
        changeControls(),
        [access = Access::Of(session_), symbol] { return RemoveOptionSeries(access, symbol); },
        [this, symbol](const Outcome<SymbolWritten>& removed) {
            if (Show(removed))
                return;
            RemoveKnown(symbol);
            MsgBox(QStringLiteral("Symbol has been deleted."), vbOKOnly);
            // The row that shows the deleted series goes, whichever row was
            // clicked last.
            series_->remove(series_->rowOfSymbol(symbol));
            // Once the last row is gone the window closes itself, after the message has been
            // answered.
            if (series_->rowCount() == 0)
                close();
        });
}

// fraDetail stands for all the detail boxes, since in Qt disabling a group box also disables its
// children. Holding the grid too keeps a click from refilling the boxes during a write.
QList<QWidget*> frmOptionList::changeControls() const {
    return {fgOptions, fraDetail, cmdAdd, cmdDelete, cmdExit};
}

} // namespace qb
