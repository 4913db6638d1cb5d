/*
 * Lets an administrator enter two kinds of money adjustment for the user open in the editor: a
 * profit centre adjustment in the upper box and a firm adjustment in the lower one. Loading clears
 * the upper box, fills it from the database and puts the market and trader type back to their
 * starting entries. In the lower box the market decides which other fields are open and may preset
 * the amount, charge type and trader type. Each insert checks its input first, then hands copies
 * of the values to start(), whose callback shows the failure or disables the insert button.
 */
#include "qb/fraAdjustFees.h"

#include "qb/ChargeOperations.h"
#include "qb/Currency.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/RateRules.h"
#include "qb/Session.h"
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

// MarketClick and InsertRebateClick treat this entry the same as no selection at all: the
// adjustment then belongs to no market and needs a typed reason.
const QString kNone = QStringLiteral("<None>");
const QString kLiqFee = QStringLiteral("LIQ FEE");
const QString kDataBundle = QStringLiteral("DATA BUNDLE");
const QString kLiqReason = QStringLiteral("PAST DUE MGN CALL LIQUDATION");

// Selects the exact, case-sensitive entry. If it is not in the list, findText gives -1 and the
// selection is cleared. Setting the index does not emit activated, so a caller that wants the
// click handler to run has to call it itself.
void Select(QComboBox* list, const QString& entry) {
    list->setCurrentIndex(list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

fraAdjustFees::fraAdjustFees(frmUserMgmt& editor) : EditorSection(editor, 7) {
    BuildLayout();
    // textChanged also fires when code changes the text, so ClearAdjustment can lead back into
    // AdjReasonChange. The activated signals below come only from a choice made by the user.
    connect(txtAdjReason, &QLineEdit::textChanged, this, [this] { AdjReasonChange(); });
    connect(cmdAdjInsert, &QPushButton::clicked, this, [this] { AdjInsertClick(); });
    connect(cmbMarket, &QComboBox::activated, this, [this] { MarketClick(); });
    connect(cmbTraderType, &QComboBox::activated, this, [this] { TraderTypeClick(); });
    connect(cmdInsertRebate, &QPushButton::clicked, this, [this] { InsertRebateClick(); });
    connect(cmdOpenRebates, &QPushButton::clicked, this, [this] { OpenRebatesClick(); });
    // Both boxes are watched because a key typed in one can enable the insert button when the
    // other is already filled; see eventFilter.
    txtRebateCharge->installEventFilter(this);
    txtRebateReason->installEventFilter(this);
}

void fraAdjustFees::BuildLayout() {
    Frame4 = named<QGroupBox>("Frame4");
    Frame4->setTitle(QStringLiteral("Profit Center Adjustment"));
    txtAdjDate = named<QLineEdit>("txtAdjDate", Frame4);
    txtAdjAmount = named<QLineEdit>("txtAdjAmount", Frame4);
    cboAdjType = named<QComboBox>("cboAdjType", Frame4);
    // Must be editable: no entries are added here, and ShowAdjustFees and ClearAdjustment set the
    // type through setEditText, which needs an edit field.
    cboAdjType->setEditable(true);
    txtAdjTotal = named<QLineEdit>("txtAdjTotal", Frame4);
    lblReason = named<QLabel>("lblReason", Frame4);
    QPalette grey = lblReason->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lblReason->setPalette(grey);
    txtAdjReason = named<QLineEdit>("txtAdjReason", Frame4);
    cmdAdjInsert = named<QPushButton>("cmdAdjInsert", Frame4);
    cmdAdjInsert->setText(QStringLiteral("Insert Adjust Fees"));
    // Without this, Enter pressed in a text box could trigger the insert when the section sits in
    // a dialog.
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
    // Starts with nothing chosen, so the user has to decide between charge and rebate;
    // InsertRebateClick refuses an index below 0.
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
    // Has to follow ClearAdjustment. Clearing a filled reason box fires textChanged, and
    // AdjReasonChange would then enable the button for a user who has the right.
    cmdAdjInsert->setEnabled(false);
    // The read works on its own copies of the access and the user name and does not touch the
    // widgets; those are changed in the callback.
    startLoad([access = access(),
               user = editor().msUser] { return charges::ReadAdjustFees(access, user); },
              [this](const Outcome<charges::AdjustFeesRead>& read) {
                  if (read.isFailed())
                      ShowDBError(read.failure());
                  else
                      ShowAdjustFees(read.value());
                  // Runs after a failed read too, so the lower box ends in the same state either
                  // way. Select emits no activated signal, hence the direct calls. With no market
                  // chosen, MarketClick closes the trader type and opens the reason, and
                  // TraderTypeClick then finds no amount to preset.
                  Select(cmbMarket, kNone);
                  MarketClick();
                  Select(cmbTraderType, QStringLiteral("Pro"));
                  TraderTypeClick();
              });
}

// Shows the two results in turn. A failed fee read returns before the comment is looked at, and
// read.comment is dereferenced without a test, so it must be set whenever the fee read succeeded.
void fraAdjustFees::ShowAdjustFees(const charges::AdjustFeesRead& read) {
    if (read.fees.isFailed())
        return ShowDBError(read.fees.failure());
    // A user without a fee row is not an error: the boxes stay empty, as LoadAdjustFee left them.
    if (const std::optional<charges::AdjustFeeRow>& fees = read.fees.value()) {
        txtAdjDate->setText(fees->date);
        txtAdjAmount->setText(fees->amount.toShortText());
        cboAdjType->setEditText(fees->type);
        txtAdjTotal->setText(fees->total.toShortText());
    }
    if (read.comment->isFailed())
        return ShowDBError(read.comment->failure());
    lblReason->setText(read.comment->value());
}

// ---------------------------------------------------------------- profit-centre adjustment

void fraAdjustFees::AdjReasonChange() {
    // With the right, any change enables the button, even one that empties the box; AdjInsertClick
    // checks the reason again for that case.
    if (isAllowed(QStringLiteral("cmdAdjInsert"))) {
        cmdAdjInsert->setEnabled(true);
        return;
    }
    // Without the right nothing can be prepared here.
    ClearAdjustment();
}

// Clearing a filled reason box calls AdjReasonChange, which may call this method again. The second
// pass finds the box already empty, no signal follows, and the nesting ends there.
void fraAdjustFees::ClearAdjustment() {
    txtAdjReason->clear();
    txtAdjDate->clear();
    txtAdjTotal->clear();
    txtAdjAmount->clear();
    cboAdjType->setEditText(QString());
}

// Checks the reason first, then type and amount, then whether the amount is a number. The first
// check that fails stops the insert before anything is written. A reason made only of blanks
// counts as missing.
void fraAdjustFees::AdjInsertClick() {
    const QString reason = Trim(txtAdjReason->text());
    if (reason.isEmpty()) {
        MsgBox(QStringLiteral("Please provide the reason"), vbInformation);
        return;
    }
    const QString type = cboAdjType->currentText();
    if (type.isEmpty() || txtAdjAmount->text().isEmpty()) {
        MsgBox(QStringLiteral("Please fill up fields"), vbInformation);
        return;
    }
    const QString user = editor().msUser;
    QString amount;
    // An amount that cannot be read as a number raises an error, which is shown to the user. The
    // variable is filled only when ran is true.
    const bool ran = CallShowingError([&] { amount = RateNumberOrRaise(txtAdjAmount->text()); });
    if (!ran)
        return;
    // The amount as the database keeps it (four decimals), every digit.
    const QString amountText = rates::ExactNumberText(amount, Currency::kDecimals);
    // The adjustment and its audit record are written together or not at all.
    start(
        {Frame4},
        [access = access(), user, amount, type,
         date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), reason,
         details = user + QStringLiteral(", ") + QStringLiteral("Adjust fees inserted: ") +
                   amountText + QStringLiteral(",") + type + QStringLiteral(",") + reason] {
            // The adjustment is sent with the parsed amount; the four-decimal amountText appears
            // only in the details of the audit record.
            return charges::InsertAdjustment(access, user, amount, type, date, reason, details);
        },
        [this](const Outcome<Nothing>& inserted) {
            if (inserted.isFailed())
                return ShowDBError(inserted.failure());
            // Keeps a second click from inserting the same adjustment again. The next change of
            // the reason enables the button for a user who has the right.
            cmdAdjInsert->setEnabled(false);
        });
}

// ---------------------------------------------------------------- firm adjustment

void fraAdjustFees::EnableInsertRebateByRight() {
    // Sets the button both ways: calling this without the right disables it.
    cmdInsertRebate->setEnabled(isAllowed(QStringLiteral("cmdInsertRebate")));
}

// Switches the lower box between its two forms. Without a market the reason describes the
// adjustment, so the reason is opened and the trader type closed. With a market it is the other
// way round, and presets may follow.
void fraAdjustFees::MarketClick() {
    const QString market = cmbMarket->currentText();
    // Taken before PresetAdjustmentAmount runs, so an amount that this same call fills in does not
    // count as typed.
    const bool amountTyped = !txtRebateCharge->text().isEmpty();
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
    // A reason typed earlier is dropped, because an adjustment for a market does not send it.
    txtRebateReason->clear();
    txtRebateReason->setEnabled(false);
    Label58->setEnabled(false);
    // The liquidation fee enables the button even while the amount is still empty, since the calls
    // below choose NonPro and so bring in the preset amount.
    if (market == kLiqFee || amountTyped)
        EnableInsertRebateByRight();
    PresetAdjustmentAmount();
    SetChargeTypeForMarket();
    SetTraderTypeForMarket();
}

// Also called directly by LoadAdjustFee and SetTraderTypeForMarket. The button is decided before
// the preset, so it depends on the amount that was in the box beforehand.
void fraAdjustFees::TraderTypeClick() {
    if (!txtRebateCharge->text().isEmpty())
        EnableInsertRebateByRight();
    PresetAdjustmentAmount();
    SetChargeTypeForMarket();
}

void fraAdjustFees::PresetAdjustmentAmount() {
    const QString market = cmbMarket->currentText();
    const QString type = cmbTraderType->currentText();
    const bool typed = type == QLatin1String("Pro") || type == QLatin1String("NonPro");
    if (market == kDataBundle && typed)
        txtRebateCharge->setText(type == QLatin1String("Pro") ? QStringLiteral("67.75")
                                                              : QStringLiteral("10.84"));
    else if (market == kLiqFee && typed)
        txtRebateCharge->setText(QStringLiteral("30.00"));
}

// Only the liquidation fee forces a charge type; for other markets the earlier choice stands.
void fraAdjustFees::SetChargeTypeForMarket() {
    if (cmbMarket->currentText() == kLiqFee)
        Select(cboChargeType, QStringLiteral("Charge"));
}

// Choosing NonPro in code emits no signal, so TraderTypeClick is called by hand to preset the
// amount. It does not call back here, so there is no loop.
void fraAdjustFees::SetTraderTypeForMarket() {
    if (cmbMarket->currentText() == kLiqFee) {
        Select(cmbTraderType, QStringLiteral("NonPro"));
        TraderTypeClick();
    }
}

// The watched box does not hold the new key yet, which is why only the other one is tested: with 5
// in the amount, the first letter of a reason enables the button. Keys without text, such as the
// arrows, are ignored. The key itself goes on to the base class.
bool fraAdjustFees::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        // As each key arrives, before it reaches the box: the other box decides.
        if (watched == txtRebateCharge && !Trim(txtRebateReason->text()).isEmpty())
            EnableInsertRebateByRight();
        else if (watched == txtRebateReason && !Trim(txtRebateCharge->text()).isEmpty())
            EnableInsertRebateByRight();
    }
    return EditorSection::eventFilter(watched, event);
}

// Three list entries are sent under another spelling, for example NYSE OB as NYSEOB. Any other
// entry is sent as shown. The comparison is exact, so a renamed list entry needs its match changed
// here.
QString fraAdjustFees::MarketSent() const {
    const QString market = cmbMarket->currentText();
    if (market == QLatin1String("DJ INDICES"))
        return QStringLiteral("INDICES");
    if (market == QLatin1String("NEWS"))
        return QStringLiteral("DJNEWS");
    if (market == QLatin1String("NYSE OB"))
        return QStringLiteral("NYSEOB");
    return market;
}

// Each check shows its own message and ends the call, and nothing is written before the user
// confirms. The user and the account number come first, because without them the other fields have
// nobody to apply to.
void fraAdjustFees::InsertRebateClick() {
    frmUserMgmt& ed = editor();
    const QString user = ed.msUser;
    if (Trim(user).isEmpty()) {
        MsgBox(QStringLiteral("Please load valid trader information first"));
        return;
    }
    if (ed.msTraderAccount.isEmpty()) {
        MsgBox(QStringLiteral("Trader lacks DIVO account #. Adjustment cannot be inserted"));
        return;
    }
    const QString typedAmount = txtRebateCharge->text();
    const std::optional<QString> amount = rates::RateNumber(typedAmount);
    if (!amount) {
        MsgBox(
            QStringLiteral("Invalid or missing charge amount. Please correct it and try again."));
        return;
    }
    if (cboChargeType->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select charge type"));
        return;
    }
    // The same test as in MarketClick. A typed reason is required only here, since the other two
    // kinds describe themselves by a fixed reason or by market and trader type.
    const bool none = cmbMarket->currentIndex() < 0 || cmbMarket->currentText() == kNone;
    const QString reason = Trim(txtRebateReason->text());
    if (none && reason.isEmpty()) {
        MsgBox(QStringLiteral("Please enter the reason for adjustment"));
        return;
    }
    // The charge type alone decides the sign, so a leading sign is removed first. An amount of
    // 12.50 or -12.50 goes out as -12.50 for Charge and as 12.50 for Rebate.
    QString magnitude = *amount;
    if (magnitude.startsWith(u'-') || magnitude.startsWith(u'+'))
        magnitude.remove(0, 1);
    const QString signedAmount = cboChargeType->currentText() == QLatin1String("Charge")
                                     ? QStringLiteral("-") + magnitude
                                     : magnitude;
    // The question and the audit text show the amount as typed, not the signed value that is sent.
    if (MsgBox(QStringLiteral("You are about to insert firm adjustment of $") + typedAmount +
                   QStringLiteral(" for trader ") + user + QStringLiteral(". Are you sure?"),
               vbYesNo, QStringLiteral("Confirm adjustment")) != vbYes)
        return;

    charges::FirmAdjustment adjustment;
    adjustment.account = ed.msTraderAccount;
    adjustment.trader = user;
    adjustment.amount = signedAmount;
    QString details = QStringLiteral("Firm adjustment of $") + typedAmount +
                      QStringLiteral(" for trader ") + user +
                      QStringLiteral(" with the following reason: ");
    // Settles the kind and the fields that go with it. The liquidation fee carries a fixed reason,
    // a rebate the typed one, and a market data fee carries market and trader type but no reason.
    // InsertFirmAdjustment picks its procedure and parameters by this kind, so the two have to
    // agree.
    if (cmbMarket->currentText() == kLiqFee) {
        adjustment.kind = charges::FirmAdjustmentKind::PastDueLiquidationFee;
        adjustment.reason = kLiqReason;
        details += kLiqReason;
    } else if (none) {
        adjustment.kind = charges::FirmAdjustmentKind::Rebate;
        adjustment.reason = reason;
        details += reason;
    } else {
        adjustment.kind = charges::FirmAdjustmentKind::MarketDataFee;
        adjustment.market = MarketSent();
        adjustment.traderType = cmbTraderType->currentText();
        details += QStringLiteral("Market Data Fee for ") + MarketSent() +
                   QStringLiteral(", Trader Type:") + cmbTraderType->currentText();
    }
    // The adjustment and its audit record are written together or not at all.
    start(
        {frmRebates},
        [access = access(), adjustment, details] {
            return charges::InsertFirmAdjustmentWithRecord(access, adjustment, details);
        },
        [this](const Outcome<int32_t>& inserted) {
            if (inserted.isFailed())
                return ShowDBError(inserted.failure());
            // The call can succeed and still report a refusal: any value other than 0 means the
            // adjustment was not accepted. The button is left as it is, so the user can try again.
            if (inserted.value() != 0) {
                MsgBox(QStringLiteral("Unable to insert firm adjustment"), vbCritical,
                       QStringLiteral("Save failed"));
                return;
            }
            cmdInsertRebate->setEnabled(false);
        });
}

void fraAdjustFees::OpenRebatesClick() {
    // The window is made by its registered name, and the pointer owns it until ShowModal returns.
    // Creation is inside the guarded call too, so an error raised there is also shown.
    CallShowingError([&] {
        std::unique_ptr<QWidget> window =
            forms::Create(session(), QStringLiteral("frmAdjustments"));
        forms::ShowModal(*window);
    });
}

} // namespace qb
