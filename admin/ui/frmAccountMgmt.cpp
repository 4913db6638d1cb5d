/*
 * Shows firm limits in a grid, lets a permitted administrator edit three columns and saves the
 * changed rows. Form_Load fetches rights and limits together; ShowRights then sets canEdit_, which
 * opens the grid to editing. One line edit, txtEdit, is laid over the double-clicked cell, and
 * Enter moves its text into the cell and notes the row in dictEditedRows_. Nothing is stored until
 * btnOk_Click gathers those rows and hands them to the work, which closes the window unless
 * storing failed.
 */
#include "qb/frmAccountMgmt.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmOperations.h"
#include "qb/FirmRules.h"
#include "qb/FlexGrid.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmKillSwitch.h"
#include "qb/frmViewUsers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

// At 15 twips to a pixel this is 569 pixels; the window is opened 24 pixels wider, at 593.
constexpr int kDataGridTwips = 8535;

QPushButton* boldButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = CommandButton(parent, name, caption);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    return b;
}

// Showing alone would leave a window that is already open behind the others, so it is also raised
// and activated.
template <class T> void ShowSingle(Session& session) {
    T& window = forms::Load<T>(session);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

frmAccountMgmt::frmAccountMgmt(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmAccountMgmt"));
    setWindowTitle(QStringLiteral("Firm Account Management"));

    grdData = new QTableWidget(this);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->setSelectionMode(QAbstractItemView::SingleSelection);
    PrepareFlexGrid(grdData, kDataGridTwips);
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setFrame(false);
    txtEdit->hide();
    lblNotice = new QLabel(QStringLiteral("Any modifications made on this tab will be part of an "
                                          "overnight process and will not update dynamically."),
                           this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    btnKillSwitch = boldButton(this, "btnKillSwitch", QStringLiteral("Kill Switch"));
    btnViewUsers = CommandButton(this, "btnViewUsers", QStringLiteral("View Users"));
    btnOk = boldButton(this, "btnOk", QStringLiteral("OK"));
    btnOk->setEnabled(false);
    btnCancel = CommandButton(this, "btnCancel", QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKillSwitch);
    buttons->addWidget(btnViewUsers);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(grdData, 1);
    rows->addWidget(lblNotice);
    rows->addLayout(buttons);
    resize(kDataGridTwips / 15 + 24, 361);

    txtEdit->installEventFilter(this);
    connect(grdData, &QTableWidget::cellDoubleClicked, this, [this] { grdData_DblClick(); });
    // The editor is a child of the window and not of the grid's viewport, so it would stay put
    // while the cells move beneath it. Scrolling therefore hides it, and text not confirmed with
    // Enter is lost.
    connect(grdData->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { HideCellEditor(); });
    connect(grdData->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { HideCellEditor(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnKillSwitch, &QPushButton::clicked, this,
            [this] { ShowSingle<frmKillSwitch>(session_); });
    connect(btnViewUsers, &QPushButton::clicked, this,
            [this] { ShowSingle<frmViewUsers>(session_); });
    // Comes last because it uses the grid, the notice and the buttons created above.
    Form_Load();
}

frmAccountMgmt::~frmAccountMgmt() = default;

void frmAccountMgmt::Form_Load() {
    perms_ = std::make_unique<UAPerms>();
    lblNotice->setVisible(false);
    btnKillSwitch->setEnabled(false); // until the rights are in
    dictEditedRows_.clear();
    work_->start(
        {grdData}, [access = Access::Of(session_)] { return LoadFirmLimitsWindow(access); },
        [this](const Outcome<FirmLimitsLoad>& load) {
            // The rights stand before ShowRights in this list because ShowRights reads what they
            // put into perms_.
            Show(load,
                 {FailedOr(FirmPart::Rights,
                           [this](const FirmLimitsLoad& value) {
                               CallShowingError([&] { perms_->TakeFormObjects(value.rights); });
                           }),
                  [this] { ShowRights(); }, FirmPart::Limits,
                  [this](const FirmLimitsLoad& value) {
                      if (value.limits)
                          PopulateFlexGrid(grdData, *value.limits);
                  }});
        });
}

// Needs perms_ to be filled. The right named btnOk governs editing as a whole: it lets a double
// click open the editor and shows the notice, while the button itself waits for a first edit.
void frmAccountMgmt::ShowRights() {
    canEdit_ = perms_->isAllowed(QStringLiteral("btnOk"));
    lblNotice->setVisible(canEdit_);
    btnKillSwitch->setEnabled(perms_->isAllowed(QStringLiteral("btnKillSwitch")));
}

// Returns false when the widget is not a table or when reading the rows throws, in which case the
// grid may be left partly filled. An empty result counts as success and leaves a grid without
// columns.
bool frmAccountMgmt::PopulateFlexGrid(QWidget* grid, const ado::Rows& rows) {
    auto* table = qobject_cast<QTableWidget*>(grid);
    if (!table)
        return false;
    try {
        // Clearing removes items and headings but keeps the row and column counts, so the rows are
        // reset separately.
        table->clear();
        table->setRowCount(0);
        if (rows.rowCount() == 0) {
            table->setColumnCount(0);
            return true;
        }
        const int columns = rows.columnCount();
        table->setColumnCount(columns);
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names.append(rows.columnName(c));
        // Without an MPID column indexOf gives -1, which is raised to 0, so the first column is
        // tested instead.
        const int mpidColumn = std::max<int>(0, names.indexOf(QStringLiteral("MPID")));
        table->setHorizontalHeaderLabels(names);
        for (long r = 0; r < rows.rowCount(); ++r) {
            // The QBPS row is left out, so from there on grid rows and source rows no longer share
            // a number. That is why the target row is taken from the table's own count and not
            // from r.
            if (!rows.isNull(r, mpidColumn) && rows.text(r, mpidColumn) == QLatin1String("QBPS"))
                continue;
            const int row = table->rowCount();
            table->insertRow(row);
            for (int c = 0; c < columns; ++c)
                table->setItem(
                    row, c,
                    new QTableWidgetItem(rows.isNull(r, c) ? firms::kNullText : rows.text(r, c)));
        }
        SpreadFlexGridColumns(table, kDataGridTwips);
        // Leaves no cell current after a fill.
        table->setCurrentCell(-1, -1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void frmAccountMgmt::grdData_DblClick() {
    if (!canEdit_)
        return;
    const int column = grdData->currentColumn();
    // Columns 1 to 3 hold the limits. Column 0 stays closed because btnOk_Click takes the firm
    // from it to say which row to store.
    if (column < 1 || column > 3 || grdData->currentRow() < 0)
        return;
    ShowCellEditor();
}

void frmAccountMgmt::ShowCellEditor() {
    const QModelIndex cell = grdData->currentIndex();
    const QRect place = grdData->visualRect(cell);
    // visualRect answers in viewport coordinates, while the editor is placed in those of the
    // window, hence the mapping.
    txtEdit->setGeometry(QRect(grdData->viewport()->mapTo(this, place.topLeft()), place.size()));
    txtEdit->setText(grdData->item(cell.row(), cell.column())
                         ? grdData->item(cell.row(), cell.column())->text()
                         : QString());
    const QTableWidgetItem* header = grdData->horizontalHeaderItem(cell.column());
    // What may be typed depends on the column, so the rule is set anew from the heading each time
    // the editor opens.
    TakeNumbers(txtEdit, firms::LimitField(header ? header->text() : QString()));
    txtEdit->selectAll();
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
}

// Hiding an editor that has the focus can bring a focus-out event back here through eventFilter;
// the test for hidden ends that second call at once.
void frmAccountMgmt::HideCellEditor() {
    if (txtEdit->isHidden())
        return;
    txtEdit->hide();
    txtEdit->lower();
    txtEdit->clear();
}

bool frmAccountMgmt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtEdit_Enter();
                // Enter is used up here and does not reach the line edit.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && IsControlFocusChange(event)) {
            // What was typed and not confirmed is dropped; a refusal's box keeps it.
            HideCellEditor();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the typed text into the current cell. Text that is not a limit is refused with a message
// and the cell keeps its value; text equal to the cell's leaves the editor open and does not mark
// the row as edited.
void frmAccountMgmt::txtEdit_Enter() {
    QTableWidgetItem* cell = grdData->currentItem();
    if (!cell)
        return;
    const QString text = txtEdit->text();
    if (!firms::IsLimitText(text)) {
        MsgBox(QStringLiteral("Please input only numeric values"));
        HideCellEditor();
        grdData->setFocus();
        return;
    }
    if (text == cell->text())
        return;
    // Rows are noted counting from 1, so grid row 0 is kept as 1 and btnOk_Click takes the 1 off
    // again. The contains test keeps a row from being noted twice when several of its cells are
    // edited.
    const int gridRow = cell->row() + 1;
    if (!dictEditedRows_.contains(gridRow))
        dictEditedRows_.append(gridRow);
    cell->setText(text);
    HideCellEditor();
    grdData->setFocus();
    btnOk->setEnabled(!dictEditedRows_.isEmpty());
}

// Sends every edited row with all three limits, even if just one was changed, in the order in
// which the rows were first edited.
void frmAccountMgmt::btnOk_Click() {
    if (dictEditedRows_.isEmpty())
        return;
    auto cellText = [this](int row, int column) {
        const QTableWidgetItem* item = grdData->item(row, column);
        return item ? item->text() : QString();
    };
    QList<FirmLimitsRow> rows;
    for (int gridRow : dictEditedRows_) {
        const int row = gridRow - 1;
        rows.append(
            {Trim(cellText(row, 0)), {cellText(row, 1), cellText(row, 2), cellText(row, 3)}});
    }
    HideCellEditor();
    // The rows are captured by value, so the save works on the texts as they stood when OK was
    // pressed.
    work_->start(
        {grdData, btnOk, btnCancel},
        [access = Access::Of(session_), rows] { return SaveFirmLimitRows(access, rows); },
        [this](const Outcome<WithParts<int, FirmPart>>& saved) {
            // The audit records' failures, then the row not stored: the
            // window then stays open with every edit.
            if (Show(saved))
                return;
            // A failed Store leaves dictEditedRows_ as it is, so pressing OK again sends the same
            // rows. A failure in another part, such as an audit record, does not keep the window
            // open.
            if (!saved.failedParts().has(FirmPart::Store))
                close();
        });
}

} // namespace qb
