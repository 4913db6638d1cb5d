/*
 * Shows the order routing rules as a table and lets the user add, edit or remove one, writing the
 * whole table back after each change. The rows of lvRules are the working copy: showRule puts a
 * rule into a row and RuleOf reads it out again. The first show starts a read through work_, and
 * TakeLists fills the table and boxes from its result. From then on MatchSelectors keeps the
 * buttons in step with the From and Exchange boxes, and the caption it sets decides what
 * cmdAddEdit_Click does.
 */
#include "qb/frmOrderRouting.h"

#include "qb/ConfigOperations.h"
#include "qb/Dialogs.h"
#include "qb/OrderRoutes.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {
// Market and contra are kept as item data on column 0, since the To column shows them only as one
// joined text. RuleOf relies on these roles when the table is saved.
constexpr int kMarketRole = Qt::UserRole;
constexpr int kContraRole = Qt::UserRole + 1;

// Selects the last entry whose text is `text`; none: the selection stays.
bool selectLastEqual(QComboBox* box, const QString& text) {
    for (int i = box->count() - 1; i >= 0; --i) {
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QComboBox* newList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setMinimumWidth(170);
    return box;
}
} // namespace

frmOrderRouting::frmOrderRouting(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmOrderRouting"));
    setWindowTitle(QStringLiteral("Prop Order Routing"));

    lblRules = NewLabel(this, "lblRules", "Rules");
    lvRules =
        NewReportList(this, QStringLiteral("lvRules"),
                      {QStringLiteral("From"), QStringLiteral("Exchange"), QStringLiteral("To")});
    lvRules->setMinimumSize(400, 220);
    lvRules->setColumnWidth(0, 110);
    lvRules->setColumnWidth(1, 90);
    lblFrom = NewLabel(this, "lblFrom", "From:");
    cmbFrom = newList(this, "cmbFrom");
    lblTo = NewLabel(this, "lblTo", "To:");
    cmbTo = newList(this, "cmbTo");
    lblExchange = NewLabel(this, "lblExchange", "Exchange:");
    cmbExchange = newList(this, "cmbExchange");
    // The exchange choices are fixed here, while the From and To boxes stay empty until TakeLists
    // fills them.
    cmbExchange->addItems(
        {QString::fromLatin1(routing::kAll), QString::fromLatin1(routing::kNasdaq)});
    lblFrom->setBuddy(cmbFrom);
    lblTo->setBuddy(cmbTo);
    lblExchange->setBuddy(cmbExchange);
    cmdAddEdit = new QPushButton(QStringLiteral("&Add"), this);
    cmdAddEdit->setObjectName(QStringLiteral("cmdAddEdit"));
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    // Remove acts on the selected row, so it stays disabled until MatchSelectors has found one.
    cmdRemove->setEnabled(false);

    auto* selectors = new QGridLayout;
    selectors->addWidget(lblFrom, 0, 0);
    selectors->addWidget(lblTo, 0, 1);
    selectors->addWidget(cmbFrom, 1, 0);
    selectors->addWidget(cmbTo, 1, 1);
    selectors->addWidget(lblExchange, 2, 0);
    selectors->addWidget(cmbExchange, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAddEdit);
    buttons->addWidget(cmdRemove);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lblRules);
    rows->addWidget(lvRules, 1);
    rows->addLayout(selectors);
    rows->addLayout(buttons);

    // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so code
    // that sets these boxes must call MatchSelectors itself. The To box is not connected because
    // From and Exchange alone identify a rule.
    connect(cmbFrom, &QComboBox::activated, this, &frmOrderRouting::MatchSelectors);
    connect(cmbExchange, &QComboBox::activated, this, &frmOrderRouting::MatchSelectors);
    connect(lvRules, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { lvRules_ItemClick(row); });
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmOrderRouting::cmdAddEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmOrderRouting::cmdRemove_Click);
}

// Must stay the exact inverse of showRule: a field that only one of the two handles would be lost
// at the next save.
routing::RouteRule frmOrderRouting::RuleOf(const QTreeWidgetItem* row) {
    return {row->text(0), row->text(1), row->data(0, kMarketRole).toString(),
            row->data(0, kContraRole).toString()};
}

void frmOrderRouting::showRule(QTreeWidgetItem* row, const routing::RouteRule& rule) {
    row->setText(0, rule.from);
    row->setText(1, rule.exchange);
    row->setText(2, rule.To());
    row->setData(0, kMarketRole, rule.market);
    row->setData(0, kContraRole, rule.contra);
}

void frmOrderRouting::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // Set before loading, so hiding and showing the window again neither reads the lists twice
        // nor adds their entries a second time.
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

// The controls given to work_ for the length of a read or a write; a new control that can change a
// rule belongs here too.
QList<QWidget*> frmOrderRouting::controls() const {
    return {lvRules, cmbFrom, cmbTo, cmbExchange, cmdAddEdit, cmdRemove};
}

void frmOrderRouting::Form_Load() {
    work_->start(
        controls(), [access = Access::Of(session_)] { return ReadOrderRouting(access); },
        [this](const Outcome<OrderRoutingLists>& lists) {
            // A window whose lists could not be read closes; the console goes on.
            if (ShowIfNotDone(lists)) {
                // The close waits for the next turn of the event loop, so this callback has
                // returned before the window goes.
                QTimer::singleShot(0, this, &QWidget::close);
                return;
            }
            TakeLists(lists.value());
        });
}

// The order matters: the boxes must hold their entries before lvRules_ItemClick looks up the first
// rule's values in them.
void frmOrderRouting::TakeLists(const OrderRoutingLists& lists) {
    for (const routing::RouteRule& rule : lists.rules) {
        auto* row = new QTreeWidgetItem;
        showRule(row, rule);
        InsertSorted(lvRules, row);
    }
    cmbFrom->addItems(lists.ecns);
    if (cmbFrom->count() > 0)
        cmbFrom->setCurrentIndex(0);
    // Each entry carries its market and contra as a two-part list. Clicking a rule compares
    // against that list and saving takes it apart, so the shown text is never parsed.
    for (const RoutingDestination& destination : lists.destinations)
        cmbTo->addItem(routing::RouteRule::DestinationText(destination.market, destination.contra),
                       QStringList{destination.market, destination.contra});
    if (cmbTo->count() > 0)
        cmbTo->setCurrentIndex(0);
    cmbExchange->setCurrentIndex(0);
    if (lvRules->topLevelItemCount() > 0)
        lvRules_ItemClick(lvRules->topLevelItem(0));
    // Needed although the click above may have done it: with an empty table there is no click, and
    // this call settles the buttons on Add.
    MatchSelectors();
}

// Finds the first row whose From and Exchange both equal the boxes, case included. The destination
// is no part of the key, so choosing another To still finds the same rule and the button stays on
// Edit.
QTreeWidgetItem* frmOrderRouting::ruleOfSelectors() const {
    for (int i = 0; i < lvRules->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvRules->topLevelItem(i);
        if (row->text(0) == cmbFrom->currentText() && row->text(1) == cmbExchange->currentText())
            return row;
    }
    return nullptr;
}

void frmOrderRouting::MatchSelectors() {
    if (QTreeWidgetItem* row = ruleOfSelectors()) {
        SelectRow(lvRules, row);
        lvRules->setFocus();
        cmdAddEdit->setText(QStringLiteral("&Edit"));
        cmdRemove->setEnabled(true);
    } else {
        cmdAddEdit->setText(QStringLiteral("&Add"));
        // The table may still highlight an earlier row here, and Remove would delete that one
        // rather than the pair shown in the boxes.
        cmdRemove->setEnabled(false);
    }
}

void frmOrderRouting::lvRules_ItemClick(QTreeWidgetItem* row) {
    const routing::RouteRule rule = RuleOf(row);
    const bool from = selectLastEqual(cmbFrom, rule.from);
    const bool exchange = selectLastEqual(cmbExchange, rule.exchange);
    // Compares market and contra together and, like selectLastEqual, takes the last equal entry. A
    // destination that the box does not list leaves its choice as it was.
    for (int i = cmbTo->count() - 1; i >= 0; --i) {
        const QStringList destination = cmbTo->itemData(i).toStringList();
        if (destination == QStringList{rule.market, rule.contra}) {
            cmbTo->setCurrentIndex(i);
            break;
        }
    }
    if (from || exchange)
        MatchSelectors();
}

// The caption is the mode, so changing its text or its accelerator means changing this test and
// MatchSelectors together. For a pair without a row, the first press adds one and MatchSelectors
// turns the caption to Edit; a second press then overwrites that row's destination instead of
// adding a duplicate.
void frmOrderRouting::cmdAddEdit_Click() {
    QTreeWidgetItem* row = nullptr;
    if (cmdAddEdit->text() == QLatin1String("&Add")) {
        // A new row starts with its From text only; exchange and destination are filled in below,
        // on the same path as an edit.
        row = new QTreeWidgetItem(QStringList{cmbFrom->currentText()});
        InsertSorted(lvRules, row);
    } else {
        row = ruleOfSelectors();
    }
    if (row) {
        const QStringList destination = cmbTo->currentData().toStringList();
        routing::RouteRule rule = RuleOf(row);
        rule.exchange = cmbExchange->currentText();
        // QStringList::value gives an empty string for a missing part, so an empty To box yields
        // an empty market and contra instead of an index out of range.
        rule.market = destination.value(0);
        rule.contra = destination.value(1);
        showRule(row, rule);
        SelectRow(lvRules, row);
        lvRules->setFocus();
    }
    MatchSelectors();
    SaveOrderRoutes();
}

void frmOrderRouting::cmdRemove_Click() {
    const QList<QTreeWidgetItem*> selected = lvRules->selectedItems();
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the save below no longer sees
    // it.
    if (!selected.isEmpty())
        delete selected.first();
    lvRules->setFocus();
    MatchSelectors();
    SaveOrderRoutes();
}

void frmOrderRouting::SaveOrderRoutes() {
    // The rules are copied out of the rows before the work starts, so the write itself touches no
    // widget. If it fails, the rows keep the user's change and the next save sends it again with
    // the rest.
    QList<routing::RouteRule> rules;
    for (int i = 0; i < lvRules->topLevelItemCount(); ++i)
        rules.append(RuleOf(lvRules->topLevelItem(i)));
    // The rule set goes whole: no further change until it is written.
    work_->start(
        controls(),
        [access = Access::Of(session_), rules] { return RewriteOrderRoutes(access, rules); },
        [](const Outcome<Nothing>& rewritten) {
            if (ShowIfNotDone(rewritten))
                return;
            MsgBox(QStringLiteral("Order Routing Table Saved\r\n\r\nCommon data must be "
                                  "reloaded in Config Server and users must log off and "
                                  "on of Quellborne for the changes to take effect."),
                   vbInformation);
        });
}

} // namespace qb
