/*
 * Two forms for adjusting a trader's fees, one for the profit centre and one for the firm, each
 * with its own insert button. LoadAdjustFee clears the first and starts a read, whose end fills it
 * in and puts the firm form back to "<None>" and "Pro". In the firm form the market and the trader
 * type decide which boxes are open and may preset the amount, the charge type and each other's
 * follow-up; code that selects an entry calls the same handlers as a click. A successful insert
 * switches its button off.
 */
#include "qb/fraAdjustFees.h"

#include "qb/ChargeOperations.h"
#include "qb/Currency.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qb {

namespace {

// These are compared letter for letter with the entries of cmbMarket. An entry spelled differently
// would be treated as an ordinary market, without its presets.
const QString kNone = QStringLiteral("<None>");
const QString kLiqFee = QStringLiteral("LIQ FEE");
const QString kDataBundle = QStringLiteral("DATA BUNDLE");

// An entry that is not in the list gives -1 and so leaves nothing chosen. Setting the index does
// not fire activated, so a caller that wants the effects of a click has to call the handler
// itself.
void Select(QComboBox* list, const QString& entry) {
    list->setCurrentIndex(list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

fraAdjustFees::fraAdjustFees(frmUserMgmt& editor) : EditorSection(editor, 7) {
    // Has to come first: the connections and event filters below use the widgets it creates.
    BuildLayout();
    // textChanged also reports changes made in code, so ClearAdjustment leads back into
    // AdjReasonChange when it empties a filled reason box.
    connect(txtAdjReason, &QLineEdit::textChanged, this, [this] { AdjReasonChange(); });
    connect(cmdAdjInsert, &QPushButton::clicked, this, [this] { AdjInsertClick(); });
    connect(cmbMarket, &QComboBox::activated, this, [this] { MarketClick(); });
    connect(cmbTraderType, &QComboBox::activated, this, [this] { TraderTypeClick(); });
    connect(cmdInsertRebate, &QPushButton::clicked, this, [this] { InsertRebateClick(); });
    connect(cmdOpenRebates, &QPushButton::clicked, this, [this] { OpenRebatesClick(); });
    txtRebateCharge->installEventFilter(this);
    txtRebateReason->installEventFilter(this);
}

void fraAdjustFees::BuildLayout() {
    Frame4 = named<QGroupBox>("Frame4");
    Frame4->setTitle(QStringLiteral("Profit Center Adjustment"));
    txtAdjDate = named<QLineEdit>("txtAdjDate", Frame4);
    txtAdjAmount = named<QLineEdit>("txtAdjAmount", Frame4);
    cboAdjType = named<QComboBox>("cboAdjType", Frame4);
    // Editable because the stored type is put in as text, whether or not the list has such an
    // entry.
    cboAdjType->setEditable(true);
    txtAdjTotal = named<QLineEdit>("txtAdjTotal", Frame4);
    lblReason = named<QLabel>("lblReason", Frame4);
    QPalette grey = lblReason->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lblReason->setPalette(grey);
    txtAdjReason = named<QLineEdit>("txtAdjReason", Frame4);
    cmdAdjInsert = named<QPushButton>("cmdAdjInsert", Frame4);
    cmdAdjInsert->setText(QStringLiteral("Insert Adjust Fees"));
    cmdAdjInsert->setAutoDefault(false);
    auto* profit = new QFormLayout(Frame4);
    profit->addRow(QStringLiteral("Adjust Date"), txtAdjDate);
    profit->addRow(QStringLiteral("Adjust Amount"), txtAdjAmount);
    profit->addRow(QStringLiteral("Adjust type"), cboAdjType);
    profit->addRow(QStringLiteral("Adjust Total"), txtAdjTotal);
    profit->addRow(lblReason);
    profit->addRow(QStringLiteral("Reason"), txtAdjReason);
    profit->addRow(cmdAdjInsert);

    frmRebates = named<QGroupBox>("frmRebates");
    frmRebates->setTitle(QStringLiteral("Firm Adjustment"));
    txtRebateCharge = named<QLineEdit>("txtRebateCharge", frmRebates);
    Label2 = named<QLabel>("Label2", frmRebates);
    Label2->setText(QStringLiteral("Adjustment type"));
    cboChargeType = named<QComboBox>("cboChargeType", frmRebates);
    cboChargeType->addItems({QStringLiteral("Charge"), QStringLiteral("Rebate")});
    // Starts without a choice, which InsertRebateClick passes on as an empty text rather than as a
    // charge.
    cboChargeType->setCurrentIndex(-1);
    cmbMarket = named<QComboBox>("cmbMarket", frmRebates);
    Label57 = named<QLabel>("Label57", frmRebates);
    Label57->setText(QStringLiteral("Trader Type"));
    cmbTraderType = named<QComboBox>("cmbTraderType", frmRebates);
    Label58 = named<QLabel>("Label58", frmRebates);
    Label58->setText(QStringLiteral("Reason"));
    txtRebateReason = named<QLineEdit>("txtRebateReason", frmRebates);
    HoldAtMost(txtRebateReason, 100);
    cmdOpenRebates = named<QPushButton>("cmdOpenRebates", frmRebates);
    cmdOpenRebates->setText(QStringLiteral("View Open Rebates"));
    cmdOpenRebates->setAutoDefault(false);
    cmdInsertRebate = named<QPushButton>("cmdInsertRebate", frmRebates);
    cmdInsertRebate->setText(QStringLiteral("Insert Rebate"));
    cmdInsertRebate->setAutoDefault(false);
    auto* firm = new QFormLayout(frmRebates);
    firm->addRow(QStringLiteral("Charge Amount"), txtRebateCharge);
    firm->addRow(Label2, cboChargeType);
    firm->addRow(QStringLiteral("Market"), cmbMarket);
    firm->addRow(Label57, cmbTraderType);
    firm->addRow(Label58, txtRebateReason);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpenRebates);
    buttons->addStretch();
    buttons->addWidget(cmdInsertRebate);
    firm->addRow(buttons);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(Frame4);
    rows->addWidget(frmRebates);
    rows->addStretch();
}

void fraAdjustFees::RunLoaders() {
    LoadAdjustFee();
}

// ---------------------------------------------------------------- loading

void fraAdjustFees::LoadAdjustFee() {
    Frame4->setEnabled(true);
    ClearAdjustment();
    // Has to follow the clearing: emptying a filled reason box runs AdjReasonChange, which
    // switches this button on for a user with the right.
    cmdAdjInsert->setEnabled(false);
    startLoad([access = access(),
               user = editor().msUser] { return charges::ReadAdjustFees(access, user); },
              [this](const Outcome<charges::AdjustFeesRead>& read) {
                  using charges::AdjustFeesPart;
                  using charges::AdjustFeesRead;
                  Show(read, {[this](const AdjustFeesRead& shown) { ShowAdjustFees(shown.fees); },
                              StopAt(AdjustFeesPart::Fees), StopAt(AdjustFeesPart::Comment),
                              [this](const AdjustFeesRead& shown) {
                                  lblReason->setText(shown.comment);
                              }});
                  // Reached whatever the read gave, as the answer of Show is not used. The
                  // handlers are called by hand after each selection; with "<None>" as the market
                  // neither of them presets an amount.
                  Select(cmbMarket, kNone);
                  MarketClick();
                  Select(cmbTraderType, QStringLiteral("Pro"));
                  TraderTypeClick();
              });
}

void fraAdjustFees::ShowAdjustFees(const std::optional<charges::AdjustFeeRow>& fees) {
    // Without a stored record the boxes stay as they are, emptied when the load began.
    if (!fees)
        return;
    txtAdjDate->setText(fees->date);
    txtAdjAmount->setText(fees->amount.toShortText());
    cboAdjType->setEditText(fees->type);
    txtAdjTotal->setText(fees->total.toShortText());
}

// ---------------------------------------------------------------- profit-centre adjustment

void fraAdjustFees::AdjReasonChange() {
    // Any change of the reason, erasing it included, opens the button for a user with the right;
    // the amount is not looked at here.
    if (isAllowed(QStringLiteral("cmdAdjInsert"))) {
        cmdAdjInsert->setEnabled(true);
        return;
    }
    // Without the right nothing can be prepared here.
    ClearAdjustment();
}

void fraAdjustFees::ClearAdjustment() {
    // For a user without the right, emptying a filled box comes back here through AdjReasonChange.
    // The second call finds the box empty, no signal follows, and the round ends.
    txtAdjReason->clear();
    txtAdjDate->clear();
    txtAdjTotal->clear();
    txtAdjAmount->clear();
    cboAdjType->setEditText(QString());
}

void fraAdjustFees::AdjInsertClick() {
    // Amount and type are passed on as the texts in the boxes. The date is today's, not the one
    // shown in txtAdjDate.
    charges::ProfitAdjustment adjustment{editor().msUser, txtAdjAmount->text(),
                                         cboAdjType->currentText(), txtAdjReason->text(),
                                         QDate::currentDate()};
    start(
        {Frame4},
        [access = access(), adjustment] { return charges::InsertAdjustment(access, adjustment); },
        [this](const Outcome<Nothing>& inserted) {
            if (ShowIfNotDone(inserted))
                return;
            // Keeps a second click from inserting the same adjustment again; a change of the
            // reason opens the button once more. After a failure this line is not reached, so the
            // user can retry.
            cmdAdjInsert->setEnabled(false);
        });
}

// ---------------------------------------------------------------- firm adjustment

void fraAdjustFees::EnableInsertRebateByRight() {
    // Switches the button off as well when the right is missing, so callers only decide whether
    // the form is ready.
    cmdInsertRebate->setEnabled(isAllowed(QStringLiteral("cmdInsertRebate")));
}

void fraAdjustFees::MarketClick() {
    const QString market = cmbMarket->currentText();
    // Read before PresetAdjustmentAmount can fill the box, so it tells whether an amount was there
    // before this choice.
    const bool amountTyped = !txtRebateCharge->text().isEmpty();
    // Reason and trader type take turns: without a market the reason is open and the trader type
    // closed, with a market it is the other way round. No choice at all counts as "<None>".
    if (cmbMarket->currentIndex() < 0 || market == kNone) {
        cmbTraderType->setEnabled(false);
        Label57->setEnabled(false);
        txtRebateReason->setEnabled(isAllowed(QStringLiteral("txtRebateReason")));
        Label58->setEnabled(isAllowed(QStringLiteral("Label58")));
        if (amountTyped)
            EnableInsertRebateByRight();
        return;
    }
    cmbTraderType->setEnabled(isAllowed(QStringLiteral("cmbTraderType")));
    Label57->setEnabled(isAllowed(QStringLiteral("Label57")));
    // A reason typed under "<None>" would otherwise be sent along with the market from a closed
    // box.
    txtRebateReason->clear();
    txtRebateReason->setEnabled(false);
    Label58->setEnabled(false);
    // "LIQ FEE" needs no typed amount, since the preset below fills one in for "Pro" and "NonPro".
    if (market == kLiqFee || amountTyped)
        EnableInsertRebateByRight();
    PresetAdjustmentAmount();
    SetChargeTypeForMarket();
    SetTraderTypeForMarket();
}

void fraAdjustFees::TraderTypeClick() {
    // Must not call SetTraderTypeForMarket: that method calls this one, and with "LIQ FEE" chosen
    // the two would never end.
    if (!txtRebateCharge->text().isEmpty())
        EnableInsertRebateByRight();
    PresetAdjustmentAmount();
    SetChargeTypeForMarket();
}

void fraAdjustFees::PresetAdjustmentAmount() {
    const QString market = cmbMarket->currentText();
    const QString type = cmbTraderType->currentText();
    const bool typed = type == QLatin1String("Pro") || type == QLatin1String("NonPro");
    // Replaces whatever amount was typed. "DATA BUNDLE" depends on the trader type, "LIQ FEE"
    // gives 30.00 for both types, and with another market or type the amount stays as it is.
    if (market == kDataBundle && typed)
        txtRebateCharge->setText(type == QLatin1String("Pro") ? QStringLiteral("67.75")
                                                              : QStringLiteral("10.84"));
    else if (market == kLiqFee && typed)
        txtRebateCharge->setText(QStringLiteral("30.00"));
}

void fraAdjustFees::SetChargeTypeForMarket() {
    // For other markets the user's choice between charge and rebate stays.
    if (cmbMarket->currentText() == kLiqFee)
        Select(cboChargeType, QStringLiteral("Charge"));
}

void fraAdjustFees::SetTraderTypeForMarket() {
    if (cmbMarket->currentText() == kLiqFee) {
        // Choosing "LIQ FEE" while "Pro" is set thus ends with "NonPro", "Charge" and 30.00. The
        // handler is called by hand because a selection made in code does not fire it.
        Select(cmbTraderType, QStringLiteral("NonPro"));
        TraderTypeClick();
    }
}

bool fraAdjustFees::eventFilter(QObject* watched, QEvent* event) {
    // Keys without text, such as the arrows, do not count. The type is tested first because the
    // cast holds only for key events. With an amount of 5 in place, the first letter of a reason
    // opens the button; the key itself still goes on to the box.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        // As each key arrives, before it reaches the box: the other box decides.
        if (watched == txtRebateCharge && !Trim(txtRebateReason->text()).isEmpty())
            EnableInsertRebateByRight();
        else if (watched == txtRebateReason && !Trim(txtRebateCharge->text()).isEmpty())
            EnableInsertRebateByRight();
    }
    return EditorSection::eventFilter(watched, event);
}

void fraAdjustFees::InsertRebateClick() {
    const bool chosen = cmbMarket->currentIndex() >= 0;
    // Filled by position, and the values are texts, so two swapped lines would still compile. A
    // chosen "<None>" is passed on as that very text; only a combo without a choice gives an empty
    // market.
    const charges::FirmAdjustmentEdits edits{
        editor().msUser,
        editor().msTraderAccount,
        txtRebateCharge->text(),
        cboChargeType->currentIndex() >= 0 ? cboChargeType->currentText() : QString(),
        chosen ? cmbMarket->currentText() : QString(),
        cmbTraderType->currentText(),
        txtRebateReason->text()};
    // Tested before the question, so the user is not asked to confirm an adjustment that is then
    // refused.
    if (const auto refusal = charges::FirmAdjustmentRefusal(edits))
        return ShowRefusal(*refusal);
    // Shows the amount exactly as typed. Any answer but Yes leaves the form untouched.
    if (MsgBox(QStringLiteral("You are about to insert firm adjustment of $") + edits.amount +
                   QStringLiteral(" for trader ") + edits.trader +
                   QStringLiteral(". Are you sure?"),
               vbYesNo, QStringLiteral("Confirm adjustment")) != vbYes)
        return;
    start(
        {frmRebates},
        [access = access(), edits] {
            return charges::InsertFirmAdjustmentWithRecord(access, edits);
        },
        [this](const Outcome<Nothing>& inserted) {
            if (ShowIfNotDone(inserted))
                return;
            // Another insert needs a new step in the form first, such as a key in the amount while
            // a reason is there.
            cmdInsertRebate->setEnabled(false);
        });
}

void fraAdjustFees::OpenRebatesClick() {
    CallShowingError([&] {
        // The window is destroyed at the end of this block, after ShowModal has returned.
        std::unique_ptr<QWidget> window =
            forms::Create(session(), QStringLiteral("frmAdjustments"));
        forms::ShowModal(*window);
    });
}

} // namespace qb
