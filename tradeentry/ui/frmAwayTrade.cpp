/*
 * Runs the entry window for an away trade, from the typed boxes to a recorded trade and a message
 * for the executor. An event filter on the boxes drives most of it: it refuses keys, and as focus
 * moves it loads the trader's brokers and keeps per-share and total commission in step. Brokers
 * are read in the background, so work that needs them goes through a queue that is emptied when
 * the latest read ends. Adding a trade runs in a fixed order: wait for the lists, check the
 * fields, ask about zero commission, then hand over callbacks that confirm, record and send.
 */
#include "qb/frmAwayTrade.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/ExecutorLink.h"
#include "qb/KeyTyping.h"
#include "qb/NumberText.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/TradeEntryChecks.h"
#include "qb/TradeEntryOperations.h"
#include "qb/TradeMessages.h"
#include "qb/TradeRecording.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace qb {

namespace {

const QString kAwayTitle = QStringLiteral("Add Away Trade");

// The value of a commission box: "." alone is zero; empty or not a number
// gives none.
std::optional<double> commissionValue(const QLineEdit* box) {
    const QString text = Trim(box->text());
    // The key filter lets a lone point be typed, so it needs a value here; callers treat it like
    // any other zero.
    if (text == QLatin1String("."))
        return 0.0;
    // No value is kept apart from zero: RecordTrade asks about a zero total, but not about text
    // that is no number.
    if (!IsNumeric(text))
        return std::nullopt;
    return CDbl(text);
}

// The commission boxes take at most 10 typed characters; a computed value
// may be longer.
constexpr int kCommissionLength = 10;

// Tells whether one more typed character would pass the limit. Selected text is not counted, since
// the key replaces it: 10 characters with 3 selected count as 7, so the key is let in. Keys
// without text, such as arrows, and control characters below 32, such as Backspace, are never held
// back, or a full box could not be edited.
bool commissionBoxFull(const QLineEdit* box, const QKeyEvent* key) {
    const QString typed = key->text();
    return !typed.isEmpty() && typed[0].unicode() >= 32 &&
           box->text().size() - box->selectedText().size() >= kCommissionLength;
}

} // namespace

frmAwayTrade::frmAwayTrade(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ExecutorPort(kExecutorPort), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmAwayTrade"));
    // Closing the window also deletes it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Away Trade Entry"));
    BuildControls();
    OnWindowActivation(this, [this] { txtAwayTrader->setFocus(); });
}

void frmAwayTrade::BuildControls() {
    auto box = [this](QWidget* parent, const char* name, int limit) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QString::fromLatin1(name));
        HoldAtMost(b, limit);
        // Without the filter the box gets no key checks, and leaving or entering it sets off none
        // of the work in eventFilter.
        b->installEventFilter(this);
        return b;
    };
    txtAwayTrader = box(this, "txtAwayTrader", 8);
    txtAwaySymbol = box(this, "txtAwaySymbol", 35);
    txtAwayQuantity = box(this, "txtAwayQuantity", 7);
    txtAwayPrice = box(this, "txtAwayPrice", 12);
    txtAwayMMID = box(this, "txtAwayMMID", 12);
    txtAwayMMID->setText(QStringLiteral("AWAY"));
    // The user can't change the market, and Reset leaves it alone, so RecordTrade reads the text
    // set here.
    txtAwayMMID->setEnabled(false);
    TypeInCapitals(txtAwayTrader);
    TypeInCapitals(txtAwaySymbol);

    fraAction = new QGroupBox(this);
    fraAction->setObjectName(QStringLiteral("fraAction"));
    auto* actionRow = new QHBoxLayout(fraAction);
    auto option = [this, actionRow](const char* name, const char* caption) {
        // Buttons that share a parent exclude each other, so at most one action is checked. None
        // is checked at the start, which RecordTrade has to allow for.
        auto* o = new QRadioButton(QString::fromLatin1(caption), fraAction);
        o->setObjectName(QString::fromLatin1(name));
        actionRow->addWidget(o);
        return o;
    };
    optBuy = option("optBuy", "Buy");
    optBuyToCover = option("optBuyToCover", "Buy To Cover");
    optSell = option("optSell", "Sell");
    optShortSell = option("optShortSell", "Short Sell");

    cmbAwayExecBroker = new QComboBox(this);
    cmbAwayExecBroker->setObjectName(QStringLiteral("cmbAwayExecBroker"));
    cmbAwayExecBroker->installEventFilter(this);

    fraCommission = new QGroupBox(QStringLiteral("Commission"), this);
    fraCommission->setObjectName(QStringLiteral("fraCommission"));
    // The high limit leaves room for a long computed amount set by code; the limit on typing is
    // applied key by key in eventFilter.
    txtAwayPerShareCommission = box(fraCommission, "txtAwayPerShareCommission", 32767);
    txtAwayFlatCommission = box(fraCommission, "txtAwayFlatCommission", 32767);
    LabelAwayQuantity = new QLabel(QStringLiteral("0"), fraCommission);
    LabelAwayQuantity->setObjectName(QStringLiteral("LabelAwayQuantity"));
    LabelAwayQuantity->setAlignment(Qt::AlignCenter);
    QFont bold = LabelAwayQuantity->font();
    bold.setBold(true);
    LabelAwayQuantity->setFont(bold);
    LabelAwayQuantity->setMinimumWidth(60);
    auto* commission = new QGridLayout(fraCommission);
    commission->addWidget(new QLabel(QStringLiteral("Per Share"), fraCommission), 0, 0);
    commission->addWidget(new QLabel(QStringLiteral("Total"), fraCommission), 0, 4);
    commission->addWidget(txtAwayPerShareCommission, 1, 0);
    commission->addWidget(new QLabel(QStringLiteral("X"), fraCommission), 1, 1);
    commission->addWidget(LabelAwayQuantity, 1, 2);
    commission->addWidget(new QLabel(QStringLiteral("="), fraCommission), 1, 3);
    commission->addWidget(txtAwayFlatCommission, 1, 4);
    for (QLineEdit* amount : {txtAwayPerShareCommission, txtAwayFlatCommission})
        amount->setAlignment(Qt::AlignRight);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAwayAdd = button("cmdAwayAdd", "&Add Trade");
    cmdAwayReset = button("cmdAwayReset", "&Reset");
    cmdAwayExit = button("cmdAwayExit", "&Close");

    auto* entry = new QGridLayout;
    // The table copies the pointers, so it must come after the controls are created. Its order is
    // the order of the rows on screen.
    const QList<QPair<const char*, QWidget*>> rows = {
        {"Trader ID:", txtAwayTrader}, {"Symbol:", txtAwaySymbol}, {"Quantity:", txtAwayQuantity},
        {"Price:", txtAwayPrice},      {"Market:", txtAwayMMID},   {"Action:", fraAction},
        {"Broker:", cmbAwayExecBroker}};
    for (int row = 0; row < rows.size(); ++row) {
        entry->addWidget(new QLabel(QString::fromLatin1(rows[row].first), this), row, 0);
        entry->addWidget(rows[row].second, row, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdAwayAdd, cmdAwayReset, cmdAwayExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    // Ties the window to the size its layout asks for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(entry);
    layout->addWidget(fraCommission);
    layout->addLayout(buttons);

    // textChanged also fires when code changes the box, so the label follows Reset too and then
    // goes blank instead of back to its first "0".
    connect(txtAwayQuantity, &QLineEdit::textChanged, this,
            [this] { LabelAwayQuantity->setText(Trim(txtAwayQuantity->text())); });
    connect(cmdAwayAdd, &QPushButton::clicked, this, &frmAwayTrade::cmdAwayAdd_Click);
    connect(cmdAwayReset, &QPushButton::clicked, this, &frmAwayTrade::Reset);
    connect(cmdAwayExit, &QPushButton::clicked, this, [this] {
        TerminateWinsock();
        close();
    });
}

// Returning true swallows the event. The focus branches do their work and then fall through to the
// base class, so the control still gets its own focus event.
bool frmAwayTrade::eventFilter(QObject* watched, QEvent* e) {
    const bool commissionBox =
        watched == txtAwayPerShareCommission || watched == txtAwayFlatCommission;
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == txtAwayQuantity)
            return RefusedKey(watched, key, QStringLiteral("0123456789"));
        if (watched == txtAwayPrice)
            return RefusedKey(watched, key, QStringLiteral("0123456789."));
        if (commissionBox)
            return RefusedKey(watched, key, QStringLiteral("0123456789.")) ||
                   commissionBoxFull(static_cast<QLineEdit*>(watched), key);
    } else if (watched == cmbAwayExecBroker && e->type() == QEvent::MouseButtonPress &&
               brokersLoading_) {
        // The click that left the trader box opens the list once it is filled.
        AfterBrokers([this] {
            // The user may have moved on while the brokers were being read, so the list opens only
            // if the box still has focus and there is something to show.
            if (cmbAwayExecBroker->count() > 0 && cmbAwayExecBroker->hasFocus())
                cmbAwayExecBroker->showPopup();
        });
        // The press is swallowed, or the box would open at once with an empty list.
        return true;
    } else if (e->type() == QEvent::FocusOut && IsControlFocusChange(e)) {
        if (watched == txtAwayTrader)
            LoadTraderBrokers();
        else if (watched == txtAwayQuantity)
            txtAwayQuantity_LostFocus();
        else if (watched == txtAwayPerShareCommission)
            txtAwayPerShareCommission_LostFocus();
        else if (watched == txtAwayFlatCommission)
            txtAwayFlatCommission_LostFocus();
    } else if (e->type() == QEvent::FocusIn && IsControlFocusChange(e)) {
        if (watched == cmbAwayExecBroker) {
            // Qt sends the focus-out of the trader box before this focus-in, so a read started
            // there is already marked as loading and the check for an empty list waits for its
            // result.
            AfterBrokers([this] { cmbAwayExecBroker_GotFocus(); });
        } else if (commissionBox) {
            // "0" and "000" both count as zero. Text that is no number brings no message, and the
            // message doesn't stop the user from typing a commission.
            const QString quantity = Trim(txtAwayQuantity->text());
            if (quantity.isEmpty() || (IsNumeric(quantity) && CDbl(quantity) == 0))
                MsgBox(QStringLiteral("Quantity can not be zero!\r\nPlease enter Quantity before "
                                      "entering Commission."));
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- brokers

// A broker chosen before stays chosen while the trader still has it. The
// brokers are read off the GUI thread; what needs them waits for them.
void frmAwayTrade::LoadTraderBrokers() {
    const QString trader = Trim(txtAwayTrader->text());
    // After a failed read or a Reset brokersOf_ holds nothing, which equals no text, not even an
    // empty one, so the next call goes on to read.
    if (brokersOf_ == trader)
        return; // the list already holds (or is reading) this trader's brokers
    brokersOf_ = trader;
    // Must be taken before the list is cleared, as clearing also drops the current choice.
    const QString chosen = cmbAwayExecBroker->currentText();
    cmbAwayExecBroker->clear();
    // Numbers each request so that a late answer can be told apart. If trader A was asked as 1 and
    // trader B as 2, A's answer finds 2 in brokersAsked_ and is dropped. An empty trader takes a
    // number too, so it also outdates a read still under way.
    const int asked = ++brokersAsked_;
    if (trader.isEmpty()) {
        // Nothing is read for an empty trader, but actions queued behind an earlier read must
        // still run; they find an empty list.
        BrokersIn();
        return;
    }
    brokersLoading_ = true;
    // The reading function gets copies of the access data and the trader because it runs off the
    // GUI thread; it must not touch the controls or the session.
    work_->start(
        {}, [access = Access::Of(session_), trader] { return ReadTraderBrokers(access, trader); },
        [this, chosen, asked](const Outcome<QStringList>& brokers) {
            // Leaves the loading flag and the queue alone: the newer request calls BrokersIn
            // itself, and the waiting actions must not run before that.
            if (asked != brokersAsked_)
                return; // the trader changed meanwhile
            if (!ShowIfNotDone(brokers))
                cmbAwayExecBroker->addItems(brokers.value());
            else
                brokersOf_.reset(); // read again when the box is left again
            // Qt selects the first item when an empty box is filled, so the index is always set
            // here. With no earlier choice, or one this trader lacks, it becomes -1 and the user
            // has to pick a broker.
            cmbAwayExecBroker->setCurrentIndex(
                chosen.isEmpty() ? -1
                                 : cmbAwayExecBroker->findText(chosen, Qt::MatchExactly |
                                                                           Qt::MatchCaseSensitive));
            BrokersIn();
        });
}

void frmAwayTrade::BrokersIn() {
    // Cleared before the actions run, so one that calls AfterBrokers again runs at once instead of
    // queueing behind a read that has ended.
    brokersLoading_ = false;
    // The queue is swapped for an empty one first. An action may show a message box, and anything
    // queued meanwhile then goes into the new list and doesn't disturb this loop.
    for (const std::function<void()>& waiting : std::exchange(afterBrokers_, {}))
        waiting();
}

// The action runs either inside this call or later from BrokersIn, in the order queued, so callers
// can't count on it being done when this returns.
void frmAwayTrade::AfterBrokers(std::function<void()> then) {
    if (brokersLoading_)
        afterBrokers_.push_back(std::move(then));
    else
        then();
}

void frmAwayTrade::cmbAwayExecBroker_GotFocus() {
    if (cmbAwayExecBroker->count() == 0) {
        MsgBox(QStringLiteral("Executing Broker List is Empty.\r\nUnable to add Trade(s)"));
        // The button is enabled again when the broker box is next entered with brokers in it.
        cmdAwayAdd->setEnabled(false);
    } else {
        cmdAwayAdd->setEnabled(true);
    }
}

// ---------------------------------------------------------------- commission

// Commissions are computed only for a quantity above zero.
void frmAwayTrade::txtAwayQuantity_LostFocus() {
    const QString quantity = Trim(txtAwayQuantity->text());
    const std::optional<double> perShare = commissionValue(txtAwayPerShareCommission);
    // A per-share amount above zero wins over the total already shown. With 0.005 per share,
    // changing the quantity from 1000 to 2000 replaces a total of 5 by 10, even if the 5 was
    // typed.
    if (IsNumeric(quantity) && CDbl(quantity) > 0 && perShare && *perShare > 0)
        ShowTotalCommission(quantity);
}

// Callers must first make sure that the per-share box holds a number above zero and the quantity
// is numeric, because the fallback below reads both without checking.
void frmAwayTrade::ShowTotalCommission(const QString& quantity) {
    const std::optional<Currency> total =
        Currency::productOf(Trim(txtAwayPerShareCommission->text()), quantity);
    // With no Currency product the total is worked out in floating point and only shown.
    // computedTotal_ is not updated, so it doesn't vouch for this text.
    if (!total)
        return txtAwayFlatCommission->setText(
            GeneralNumberText(*commissionValue(txtAwayPerShareCommission) * CDbl(quantity)));
    txtAwayFlatCommission->setText(total->toShortText());
    // The text is kept beside the amount so that RecordTrade can see whether the box still shows
    // this result or was changed since.
    computedTotal_ = {total->toShortText(), *total};
}

void frmAwayTrade::txtAwayPerShareCommission_LostFocus() {
    const QString quantity = Trim(txtAwayQuantity->text());
    if (quantity.isEmpty())
        return;
    // An emptied per-share box empties the total as well, but only once there is a quantity. A
    // zero or text that is no number leaves the total as it is.
    if (Trim(txtAwayPerShareCommission->text()).isEmpty()) {
        txtAwayFlatCommission->clear();
        return;
    }
    const std::optional<double> perShare = commissionValue(txtAwayPerShareCommission);
    if (perShare && *perShare > 0 && IsNumeric(quantity) && CDbl(quantity) > 0)
        ShowTotalCommission(quantity);
}

void frmAwayTrade::txtAwayFlatCommission_LostFocus() {
    const QString quantity = Trim(txtAwayQuantity->text());
    if (quantity.isEmpty())
        return;
    if (Trim(txtAwayFlatCommission->text()).isEmpty()) {
        txtAwayPerShareCommission->clear();
        return;
    }
    const std::optional<double> total = commissionValue(txtAwayFlatCommission);
    // The reverse of the per-share case: a total of 12.5 for 500 shares gives 0.025. The typed
    // total stays, but leaving the per-share box later works it out again from this text.
    if (total && *total > 0 && IsNumeric(quantity) && CDbl(quantity) > 0)
        txtAwayPerShareCommission->setText(GeneralNumberText(*total / CDbl(quantity)));
}

// ---------------------------------------------------------------- add

void frmAwayTrade::cmdAwayAdd_Click() {
    // The broker box and the administrator's traders must be in first.
    AfterBrokers([this] {
        // RecordTrade reads the chosen broker and asks IsAllowedTrader, so both lists must be
        // complete. A click on Add straight from the trader box thus waits for that trader's
        // brokers.
        work_->afterTraderList(session_, {cmdAwayAdd},
                               [this] { CallShowingError([&] { RecordTrade(); }); });
    });
}

void frmAwayTrade::RecordTrade() {
    const QString trader = Trim(txtAwayTrader->text());
    const QString symbol = Trim(txtAwaySymbol->text());
    const QString price = Trim(txtAwayPrice->text());
    const QString quantity = Trim(txtAwayQuantity->text());
    const QString broker = cmbAwayExecBroker->currentText();
    const QString market = txtAwayMMID->text();
    // Buy and Buy To Cover share the letter B; only the account type, 0 or 5, keeps them apart in
    // the recorded values.
    const struct {
        QRadioButton* option;
        const char* letter;
        int32_t accountType;
    } actions[] = {
        {optBuy, "B", 0}, {optSell, "S", 0}, {optShortSell, "T", 0}, {optBuyToCover, "B", 5}};
    const auto* chosen = std::find_if(std::begin(actions), std::end(actions),
                                      [](const auto& a) { return a.option->isChecked(); });
    const bool noAction = chosen == std::end(actions);

    // With no action checked, chosen points past the end of the table. The code below reads it, so
    // this check has to refuse that case first.
    if (const auto refusal = CheckAwayTrade({trader, IsAllowedTrader(session_, trader), symbol,
                                             quantity, price, !noAction, broker})) {
        ShowRefusal(*refusal);
        return;
    }

    const QString letter = QString::fromLatin1(chosen->letter);
    const QString liquidity = QStringLiteral("R");
    const TradeReport entered{trader, symbol, quantity,  letter,    price,
                              market, broker, liquidity, QString(), 0};
    // What the executor would read is refused before anything is asked or written.
    if (const auto refusal = CheckTradeFields(entered, true)) {
        ShowRefusal(*refusal);
        return;
    }

    // The question comes for a total that is empty or zero; a total above
    // zero is recorded whatever the per-share box holds.
    const std::optional<double> total = commissionValue(txtAwayFlatCommission);
    if (Trim(txtAwayFlatCommission->text()).isEmpty() || (total && *total == 0)) {
        if (MsgBox(QStringLiteral("Do you want to enter the trade with 0 commission?"), vbYesNo,
                   QStringLiteral("Warning")) != vbYes)
            return;
        // The amount is read back from the box below, so this also puts a readable zero in place
        // of an empty text or a lone point.
        txtAwayFlatCommission->setText(QStringLiteral("0.00"));
    }

    const int32_t executorId = -111;
    const int32_t orderId = 2;
    const int32_t accountType = chosen->accountType;
    TradeEntryRun run;
    run.hold = {cmdAwayAdd};
    run.notAddedTitle = kAwayTitle;
    // Read only after the question above, which may have changed the box.
    const QString commissionText = txtAwayFlatCommission->text();
    const std::optional<std::pair<QString, Currency>> computed = computedTotal_;
    // Everything is captured by value because the callbacks move into the run and may outlive this
    // call. The trade is thus built from what was checked, even if the boxes change meanwhile. An
    // answer other than Yes returns no trade.
    run.prepare = [=, this]() -> std::optional<TradeToRecord> {
        const int32_t shares = CLng(quantity);
        const Currency value = CCur(price);
        // The total computed here is recorded as computed; a typed one as typed.
        const Currency commission =
            computed && computed->first == commissionText ? computed->second : CCur(commissionText);
        // The confirmation gets the same values, in the same order, as trade.values below; keep
        // the two lists in step so that the user confirms what is recorded.
        if (!ConfirmAddTrade(executorId, orderId, shares, value, broker, trader, symbol, letter,
                             market, liquidity, true, accountType, commission, 0))
            return std::nullopt;
        TradeToRecord trade;
        trade.values = {executorId, orderId, shares,    value, broker,      trader,     symbol,
                        letter,     market,  liquidity, true,  accountType, commission, 0};
        // Quantity and price appear as typed, and the empty last entry leaves a trailing
        // separator, as in "Added Away Trade: T1, XYZ, B, 100, 10.5, BRK, AWAY, ".
        trade.auditDetails =
            QStringLiteral("Added Away Trade: ") +
            QStringList{trader, symbol, letter, quantity, price, broker, market, QString()}.join(
                QStringLiteral(", "));
        return trade;
    };
    run.recorded = [=, this](int32_t rptid) {
        // The id exists only once the trade is recorded, so it goes into a copy of the report that
        // was checked earlier.
        TradeReport report = entered;
        report.rptid = rptid;
        const Outcome<QString> message = AwayExecutionReport(report);
        // A message that could not be built leaves the previous text in place; the outcome is
        // still passed on to the sending step.
        if (message.isDone())
            sExecutorMessage = message.value();
        SendTradeToExecutor(
            *work_, session_, trader, message, static_cast<quint16>(ExecutorPort),
            [] { MsgBox(QStringLiteral("Trade Added"), vbOKOnly, QStringLiteral("Add Trade")); });
    };
    RecordEnteredTrade(*work_, session_, std::move(run));
}

// The unnamed parameters are passed but not shown to the user. The caller passes the broker as
// mmid, and the action appears as its letter, so Buy and Buy To Cover look the same here.
bool frmAwayTrade::ConfirmAddTrade(int32_t, int32_t, int32_t shares, Currency price,
                                   const QString& mmid, const QString& trader,
                                   const QString& symbol, const QString& action,
                                   const QString& market, const QString&, bool, int32_t,
                                   Currency commission, int32_t) {
    const QString text = QStringLiteral("The following trade will be added: \r\n\r\n") +
                         QStringLiteral("\tTrader: \t") + trader + QStringLiteral("\r\n") +
                         QStringLiteral("\tSymbol: \t") + symbol + QStringLiteral("\r\n") +
                         QStringLiteral("\tAction: \t") + action + QStringLiteral("\r\n") +
                         QStringLiteral("\tShares: \t") + GroupedWholeText(shares) +
                         QStringLiteral("\r\n") + QStringLiteral("\tPrice:  \t") +
                         FourDecimalText(price) + QStringLiteral("\r\n") +
                         QStringLiteral("\tMarket: \t") + market + QStringLiteral("\r\n") +
                         QStringLiteral("\tBroker: \t") + mmid + QStringLiteral("\r\n") +
                         QStringLiteral("\tCommission: ") + FourDecimalText(commission) +
                         QStringLiteral("\r\n\r\nIs everything correct?");
    return MsgBox(text, vbYesNo, QStringLiteral("Add Trade Confirmation")) == vbYes;
}

void frmAwayTrade::Reset() {
    // Clearing from code moves no focus, so none of the commission calculations run while the
    // boxes are emptied.
    for (QLineEdit* box : {txtAwayPrice, txtAwayTrader, txtAwaySymbol, txtAwayQuantity,
                           txtAwayPerShareCommission, txtAwayFlatCommission})
        box->clear();
    cmbAwayExecBroker->clear();
    // Forgets whose brokers were listed. Otherwise typing the same trader again would count as
    // already loaded and leave the cleared list empty.
    brokersOf_.reset();
}

} // namespace qb
