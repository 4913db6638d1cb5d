/*
 * Builds and runs a window that lists open positions and moves them between traders. A pick in
 * lstUsers or lstOffices, or a symbol search, ends in List, which remembers the procedure and its
 * parameters and starts listing_; the finished signal then shows the outcome, sets the Copy and
 * Print buttons and emits listed. A clicked row fills the move boxes, and cmdGO leads through Move
 * to MoveChecked, which turns the selected rows into PositionMove values and, after a move,
 * repeats the last listing. The constructor must create the controls before Form_Load, which fills
 * the lists and applies rights by object name.
 */
#include "qb/frmPosition.h"

#include "qb/Access.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FormRights.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/ListCopy.h"
#include "qb/PasteGuard.h"
#include "qb/ReportList.h"
#include "qb/ReportText.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/SimpleCombo.h"
#include "qb/TradeEntryChecks.h"
#include "qb/TradeEntryOperations.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qb {

namespace {

// Serves both as the window's object name and as the form name handed to ReadFormRights, so a
// change here affects both.
const QString kPositionsForm = QStringLiteral("frmPosition");

// Returns the same pointer, so creation and naming fit in one expression. Form_Load passes
// objectName() to mPerms->isAllowed, so renaming a governed control makes it ask for a different
// right.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    return named(new QLabel(caption, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A whole number of shares, digit grouping allowed ("1,000", "-300"); none
// for anything else ("100.5", "1,00", "", beyond 32 bits).
std::optional<int32_t> WholeShares(const QString& typed) {
    QString text = Trim(typed);
    // The locale's separator becomes a comma so that one pattern serves every locale: where it is
    // a full stop, "1.000" turns into "1,000" and yields 1000, while "100.5" turns into "100,5"
    // and fails.
    const QString group = QLocale().groupSeparator();
    if (group != QLatin1String(","))
        text.replace(group, QStringLiteral(","));
    // Once a comma appears, one to three digits must lead and exactly three must follow each
    // comma, so "12,34" is refused.
    static const QRegularExpression whole(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no limit on length, so overflow shows only here: "3000000000" matches, but
    // toInt clears ok and the result is nullopt.
    const int32_t shares = text.remove(QLatin1Char(',')).toInt(&ok);
    return ok ? std::optional<int32_t>(shares) : std::nullopt;
}

// Turns a listed quantity such as "1,000" into "1000" for txtSize. It only strips separators;
// WholeShares judges the text later, when the move is asked for.
QString WithoutGrouping(QString text) {
    return text.remove(QLatin1Char(',')).remove(QLocale().groupSeparator());
}

} // namespace

// listing_ takes the session parameter, not session_, because session_ is declared after it and is
// not yet bound when listing_ is built.
frmPosition::frmPosition(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), listing_(session, this), session_(session),
      work_(new WindowWork(this)) {
    setObjectName(kPositionsForm);
    setWindowTitle(QStringLiteral("Positions"));
    // Applies when the window is closed, as from its title bar; cmdClose calls hide() instead,
    // which keeps the object and its lists.
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = label(this, "Label1", QStringLiteral("Users"));
    lstUsers = named(new SimpleCombo(this), "lstUsers");
    lstUsers->setSorted(false);
    Label3 = label(this, "Label3", QStringLiteral("Offices"));
    lstOffices = named(new QListWidget(this), "lstOffices");
    lstOffices->setSortingEnabled(true);
    Label2 = label(this, "Label2", QStringLiteral("Symbol"));
    txtSymbol = named(new QLineEdit(this), "txtSymbol");
    // The same 35 as the width of both symbol parameters in ListBySymbol.
    HoldAtMost(txtSymbol, 35);
    cmdStockGo = button(this, "cmdStockGo", QStringLiteral("GO"));
    fraSecurityType =
        named(new QGroupBox(QStringLiteral("Security Type"), this), "fraSecurityType");
    chkEquity = named(new QCheckBox(QStringLiteral("Equity"), fraSecurityType), "chkEquity");
    chkOption = named(new QCheckBox(QStringLiteral("Option"), fraSecurityType), "chkOption");
    auto* types = new QHBoxLayout(fraSecurityType);
    types->addWidget(chkEquity);
    types->addWidget(chkOption);

    // The column order is a contract: RowClicked and MoveChecked read trader, symbol and quantity
    // as columns 0, 1 and 2. Multiple selection is what lets one press of cmdGO move several rows.
    lstPositions = new ReportList(
        this, "lstPositions",
        {{QStringLiteral("Trader"), 1000, QStringLiteral("openTrader"), 10},
         {QStringLiteral("Symbol"), 1000, QStringLiteral("openSymbol"), 10},
         {QStringLiteral("Quantity"), 1550, QStringLiteral("quantity"), 16,
          ReportFormats::Number(0)},
         {QStringLiteral("Price"), 1440, QStringLiteral("price"), 10, ReportFormats::Number(4)}},
        {.fontFamily = QStringLiteral("Tahoma"), .pointSize = 9, .multiSelect = true});
    lstPositions->traderField = QStringLiteral("openTrader");
    lstPositions->traderSession = &session_;
    lstPositions->setSortByHeader(true);

    frmMove = named(new QGroupBox(QStringLiteral("Move Position"), this), "frmMove");
    Label4 = label(frmMove, "Label4", QStringLiteral("Trader :"));
    txtID = named(new QLineEdit(frmMove), "txtID");
    Label5 = label(frmMove, "Label5", QStringLiteral("Symbol:"));
    txtStock = named(new QLineEdit(frmMove), "txtStock");
    HoldAtMost(txtStock, 35);
    Label6 = label(frmMove, "Label6", QStringLiteral("Quantity:"));
    txtSize = named(new QLineEdit(frmMove), "txtSize");
    Label7 = label(frmMove, "Label7", QStringLiteral("Reason:"));
    txtReason = named(new QPlainTextEdit(frmMove), "txtReason");
    txtReason->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReason->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtReason->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the reason instead of going on to the next
    // control.
    txtReason->setTabChangesFocus(true);
    GuardPastes(txtReason);
    txtReason->setFixedHeight(60);
    HoldAtMost(txtReason, 100); // the move's reason parameter
    Label7->setBuddy(txtReason);
    cmdGO = button(frmMove, "cmdGO", QStringLiteral("GO"));
    TypeInCapitals(txtID);
    TypeInCapitals(txtStock);
    txtID->setMinimumWidth(90);
    txtStock->setMinimumWidth(130);
    txtSize->setMinimumWidth(90);
    auto* move = new QGridLayout(frmMove);
    move->addWidget(Label4, 0, 0);
    move->addWidget(txtID, 0, 1);
    move->addWidget(Label5, 0, 2);
    move->addWidget(txtStock, 0, 3);
    move->addWidget(Label6, 0, 4);
    move->addWidget(txtSize, 0, 5);
    move->addWidget(Label7, 1, 0);
    move->addWidget(txtReason, 1, 1, 1, 5);
    move->addWidget(cmdGO, 1, 6, Qt::AlignBottom);

    cmdPrint = button(this, "cmdPrint", QStringLiteral("Print"));
    cmdCopy = button(this, "cmdCopy", QStringLiteral("Copy to Clipboard"));
    cmdClose = button(this, "cmdClose", QStringLiteral("Close"));

    auto* search = new QHBoxLayout;
    search->addWidget(txtSymbol, 1);
    search->addWidget(cmdStockGo);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lstUsers, 3);
    left->addWidget(Label3);
    left->addWidget(lstOffices, 2);
    left->addWidget(Label2);
    left->addLayout(search);
    left->addWidget(fraSecurityType);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCopy);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frmMove, 1);
    bottom->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(lstPositions, 1);
    right->addLayout(bottom);
    auto* leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setFixedWidth(180);
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(leftColumn);
    columns->addLayout(right, 1);
    resize(820, 520);

    connect(lstUsers, &SimpleCombo::itemClicked, this,
            [this](int row) { ListByTrader(lstUsers->itemText(row)); });
    connect(lstUsers->edit(), &QLineEdit::returnPressed, this, [this] { ShowPositions(); });
    lstUsers->edit()->installEventFilter(this);
    connect(lstOffices, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListByOffice(item->text()); });
    connect(cmdStockGo, &QPushButton::clicked, this, [this] { ListBySymbol(); });
    connect(txtSymbol, &QLineEdit::returnPressed, this, [this] { ListBySymbol(); });
    connect(lstPositions, &ReportList::rowClicked, this, [this](int row) { RowClicked(row); });
    connect(lstPositions, &ReportList::rowDoubleClicked, this, [this] { RowDoubleClicked(); });
    // The buttons are set before listed is emitted, so a directly connected receiver finds them
    // matching the rows.
    connect(&listing_, &ReportLoad::finished, this, [this](const Outcome<>& outcome) {
        Show(outcome);
        FillPositions(outcome.isDone());
        emit listed(outcome.isDone());
    });
    connect(cmdGO, &QPushButton::clicked, this, [this] { Move(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { CopyList(lstPositions); });
    SetListCopyButton(lstPositions, cmdCopy);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        PrintList(session_,
                  QStringLiteral("Current Positions as of ") +
                      GeneralDateText(QDateTime::currentDateTime()),
                  lstPositions, 400, 400);
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });

    // Comes after the controls and connections, since it fills, disables and ticks widgets created
    // above.
    Form_Load();
    // A return from a box is no activation: the keys go on where they went.
    OnWindowActivation(this, [this] {
        if (lstUsers->count() > 0)
            lstUsers->setFocus();
    });
}

// Defined here, where UAPerms is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
frmPosition::~frmPosition() = default;

void frmPosition::Form_Load() {
    for (const QString& id : session_.traders.ids())
        lstUsers->addItem(id);
    cmdCopy->setEnabled(false);
    // Must exist before ReadFormRights, which receives a reference to it, and before a row click,
    // which asks it for rights.
    mPerms = std::make_unique<UAPerms>();
    const QList<QWidget*> governed{cmdGO,  Label3, Label4,   Label5,  Label6,
                                   Label7, txtID,  txtStock, txtSize, txtReason};
    // What a right governs waits for the rights.
    for (QWidget* control : governed)
        control->setEnabled(false);
    // The callback holds its own copy of governed, so it does not depend on this function's locals
    // if it runs after Form_Load has returned.
    ReadFormRights(*work_, session_, *mPerms, kPositionsForm, [this, governed] {
        for (QWidget* control : governed)
            control->setEnabled(mPerms->isAllowed(control->objectName()));
    });
    for (const OfficeRecord& office : session_.aOffices)
        if (!office.Name.isEmpty())
            lstOffices->addItem(office.Name);
    // With both ticked, a symbol search starts out covering both types; ListBySymbol refuses to
    // run when neither is.
    chkOption->setChecked(true);
    chkEquity->setChecked(true);
}

// The two excluded reasons, a switch to another window and the opening of a popup such as a
// context menu, keep the typed id. The event is still passed on, so the line edit handles its loss
// of focus as usual.
bool frmPosition::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the trader box for another control of the window removes its
    // selection, which empties its line.
    if (watched == lstUsers->edit() && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        lstUsers->list()->setCurrentRow(-1);
        lstUsers->edit()->clear();
    }
    return QWidget::eventFilter(watched, event);
}

// Scans from the top and stops at the first match: " ab1 " is looked up as "AB1". On a miss it
// returns -1 and leaves the current row as it was.
int frmPosition::FindID() {
    const QString wanted = Trim(lstUsers->text()).toUpper();
    for (int row = 0; row < lstUsers->count(); ++row)
        if (QString::compare(lstUsers->itemText(row), wanted, Qt::CaseInsensitive) == 0) {
            lstUsers->list()->setCurrentRow(row);
            return row;
        }
    return -1;
}

// An id that is not in the list is passed over without a message, and the rows shown stay as they
// are.
void frmPosition::ShowPositions() {
    if (lstUsers->text().isEmpty())
        return;
    const int row = FindID();
    if (row >= 0)
        ListByTrader(lstUsers->itemText(row));
}

void frmPosition::ShowTrader(const QString& traderId) {
    lstUsers->setText(traderId);
    FindID();
    ShowPositions();
}

// Drops the office selection and the other criteria first, so the window does not show an office
// or symbol beside a listing made by trader.
void frmPosition::ListByTrader(const QString& id) {
    lstOffices->setCurrentRow(-1);
    lstOffices->clearSelection();
    ClearMoveFields();
    msSelectedTrader = id;
    List(QStringLiteral("UAD_GetOpenPosByTrader_V3"),
         {{QStringLiteral("TraderID"), ado::adVarChar, 8, id}});
}

// Leaves msSelectedTrader alone, as an office listing names no single trader; the next row click
// sets it.
void frmPosition::ListByOffice(const QString& office) {
    ClearMoveFields();
    List(QStringLiteral("UAD_GetOpenPosByOffice_V3"),
         {{QStringLiteral("OfficeName"), ado::adVarChar, 50, office}});
}

void frmPosition::ListBySymbol() {
    const QString symbol = txtSymbol->text();
    if (Trim(symbol).isEmpty()) {
        MsgBox(QStringLiteral("Please specify a valid stock symbol"), vbExclamation);
        return;
    }
    if (!chkEquity->isChecked() && !chkOption->isChecked()) {
        MsgBox(QStringLiteral("Please specify a valid security type"), vbExclamation);
        return;
    }
    // Not ClearMoveFields, which would also empty txtSymbol and the rows; the symbol searched for
    // stays in its box.
    for (QLineEdit* box : {txtID, txtStock, txtSize})
        box->clear();
    txtReason->clear();
    // The parameters sent name the types wanted: Equity alone sends openSymbol, Option alone sends
    // UnderLier, and both ticked sends the same text under both names.
    QList<ReportParameter> parameters;
    if (chkEquity->isChecked())
        parameters.append({QStringLiteral("openSymbol"), ado::adVarChar, 35, symbol});
    if (chkOption->isChecked())
        parameters.append({QStringLiteral("UnderLier"), ado::adVarChar, 35, symbol});
    List(QStringLiteral("UAD_GetOpenPosBySymbol_V4"), parameters);
}

void frmPosition::List(const QString& procedure, const QList<ReportParameter>& parameters) {
    // Stored before the start so that MoveChecked can repeat this listing. Listings go to
    // Db::Backup, whereas the moves use Access::Of(session_) without that choice.
    lastProcedure_ = procedure;
    lastParameters_ = parameters;
    listing_.setHourglass(true);
    listing_.start(Access::Of(session_).like(Db::Backup),
                   {{procedure, parameters, lstPositions, true}});
}

// Goes by the row count and not by the outcome, so rows left by an unfinished listing can still be
// copied and printed.
void frmPosition::FillPositions(bool) {
    const bool rows = lstPositions->rowCount() > 0;
    cmdCopy->setEnabled(rows);
    cmdPrint->setEnabled(rows);
}

// Also empties txtSymbol and the rows, so it suits only listings that do not start from the symbol
// box.
void frmPosition::ClearMoveFields() {
    for (QLineEdit* box : {txtSymbol, txtID, txtStock, txtSize})
        box->clear();
    txtReason->clear();
    lstPositions->clearRows();
}

// Fills only the boxes the rights allow and never txtID, since the row's trader is the source of a
// move and the destination has to be typed.
void frmPosition::RowClicked(int row) {
    msSelectedTrader = Trim(lstPositions->text(row, 0));
    if (mPerms->isAllowed(QStringLiteral("txtStock")))
        txtStock->setText(lstPositions->text(row, 1));
    if (mPerms->isAllowed(QStringLiteral("txtSize")))
        txtSize->setText(WithoutGrouping(lstPositions->text(row, 2)));
}

// Opens the trader in msSelectedTrader, as last set by RowClicked or ListByTrader, and not the
// trader of the first selected row; the selection only has to be non-empty.
void frmPosition::RowDoubleClicked() {
    if (lstPositions->selectedRows().isEmpty())
        return;
    forms::Invoke(forms::Load(session_, QStringLiteral("frmUserMgmt")), "OpenTrader",
                  Trim(msSelectedTrader));
}

void frmPosition::Move() {
    // The destination is checked against the administrator's traders, once they are in.
    work_->afterTraderList(session_, {cmdGO}, [this] { MoveChecked(); });
}

void frmPosition::MoveChecked() {
    const QString destination = Trim(txtID->text());
    // Stays optional up to the check. The single-row case below dereferences it without a test, so
    // it relies on CheckPositionMove to refuse an empty quantity.
    const std::optional<int32_t> typedShares = WholeShares(txtSize->text());
    if (const auto refusal =
            CheckPositionMove({destination, IsAllowedTrader(session_, destination),
                               txtStock->text(), typedShares, txtReason->toPlainText()})) {
        ShowRefusal(*refusal);
        return;
    }
    const QString reason = txtReason->toPlainText();
    const QList<int> rows = lstPositions->selectedRows();
    std::vector<PositionMove> moves;
    // Source and symbol come from the row itself. With rows of "1,000" and "-300" selected, the
    // moves carry 1000 and -300 whatever txtSize holds; a row quantity that cannot be read becomes
    // 0.
    for (int row : rows) {
        PositionMove move;
        move.source = Trim(lstPositions->text(row, 0));
        move.symbol = lstPositions->text(row, 1);
        // One row: the quantity typed; several: each row's whole quantity.
        move.shares =
            rows.size() == 1 ? *typedShares : WholeShares(lstPositions->text(row, 2)).value_or(0);
        move.destination = destination;
        move.reason = reason;
        moves.push_back(move);
    }
    // Each move is asked for, then made off the GUI thread; a refused or
    // failed move ends the run.
    StartPositionMoves(
        this, Access::Of(session_), std::move(moves),
        [](const PositionMove& move) {
            // Only OK counts as consent; for 300 shares the question reads "Move position XYZ
            // (300) to AB1 trader?".
            return MsgBox(QStringLiteral("Move position ") + move.symbol + QStringLiteral(" (") +
                              QString::number(move.shares) + QStringLiteral(") to ") +
                              move.destination + QStringLiteral(" trader?"),
                          vbOKCancel | vbInformation) == vbOK;
        },
        [this, held = work_->wait({cmdGO, lstPositions})](const Outcome<>& ended, bool moved) {
            // held belongs to this callback, so what wait() returned for cmdGO and lstPositions
            // lasts until the callback is destroyed.
            ShowIfNotDone(ended);
            // Depends on moved and not on ended, so a run stopped by a failure still refreshes the
            // list if moved is true. Copies are passed because List assigns to the very members
            // its reference parameters would otherwise name.
            if (moved && !lastProcedure_.isEmpty())
                List(QString(lastProcedure_), QList<ReportParameter>(lastParameters_));
        });
}

} // namespace qb
