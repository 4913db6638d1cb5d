/*
 * Shows the window for entering a trade by hand and carries the entry through checks,
 * confirmation, recording and notices. Construction builds the controls, and a callback applies
 * the user's rights once they have been read. The symbol steers the form: leaving its box tidies
 * it and decides which actions can be chosen. Add Trade checks the entry and fills a TradeEntryRun
 * with two callbacks: prepare converts and confirms the values, and recorded sends out the report
 * and the notice. BuildControls must run first, because it fills the control and action lists that
 * the other methods walk through.
 */
#include "qb/frmAddTrade.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/ExecutorLink.h"
#include "qb/FormRights.h"
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/NumberText.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/SimpleCombo.h"
#include "qb/TradeEntryChecks.h"
#include "qb/TradeEntryWidgets.h"
#include "qb/TradeMessages.h"
#include "qb/TradeRecording.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qb {

namespace {

const QString kFormName = QStringLiteral("frmAddTrade");
const QString kTradeTitle = QStringLiteral("Add Trade");

// NONE has to stay in this list, as loading, Reset and option symbols all set the box to it.
const char* const kMarkets[] = {"BATS", "EDGA", "EDGX", "FLOW", "GBEX", "JEFF", "NITE",
                                "OESX", "INCA", "ARCA", "NONE", "SIZE", "CITI"};
// These get a fixed permission, so the window can be read and closed whatever rights are found for
// the user.
const char* const kAlwaysAllowed[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "cmdExit"};

// The mark must be the first character, so callers pass the symbol trimmed; a blank in front would
// make an option look like a stock.
bool isOptionSymbol(const QString& symbol) {
    return symbol.startsWith(QLatin1Char('!'));
}

} // namespace

frmAddTrade::frmAddTrade(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ExecutorPort(kExecutorPort), session_(session), work_(new WindowWork(this)) {
    setObjectName(kFormName);
    // Qt deletes the window once it has closed, so it must be created with new, and a plain
    // pointer to it goes stale.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add Trade"));
    // Form_Load enables, clears and fills the controls, so they have to exist by then.
    BuildControls();
    Form_Load();
    OnWindowActivation(this, [this] {
        if (txtTrader->isEnabled())
            txtTrader->setFocus();
    });
}

frmAddTrade::~frmAddTrade() = default;

void frmAddTrade::BuildControls() {
    // The helpers from here on name each control and append it to controls_. The object name is
    // also the key under which ApplyRights looks up the permission, so renaming a control changes
    // the right that governs it.
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        controls_.append(l);
        return l;
    };
    auto box = [this](const char* name, int limit) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        HoldAtMost(b, limit);
        // Sends the box's events through eventFilter, which acts on the quantity, price and symbol
        // boxes and passes the rest on.
        b->installEventFilter(this);
        controls_.append(b);
        return b;
    };
    auto option = [this](QWidget* frame, const char* name, const char* caption) {
        auto* o = new QRadioButton(QString::fromLatin1(caption), frame);
        o->setObjectName(QString::fromLatin1(name));
        controls_.append(o);
        return o;
    };
    auto frame = [this](const char* name, const char* caption) {
        auto* f = new QGroupBox(QString::fromLatin1(caption), this);
        f->setObjectName(QString::fromLatin1(name));
        controls_.append(f);
        return f;
    };

    Label2 = label("Label2", "Trader ID:");
    // The limits 8 here and 35 for the symbol equal the widths of the recorder's traderid and
    // symbol parameters, and the MMID's 4 stays within its 5. Widening a box means widening the
    // parameter too.
    txtTrader = box("txtTrader", 8);
    Label3 = label("Label3", "Symbol:");
    txtSymbol = box("txtSymbol", 35);
    Label4 = label("Label4", "Quantity:");
    txtQuantity = box("txtQuantity", 7);
    Label5 = label("Label5", "Price:");
    txtPrice = box("txtPrice", 12);
    Label1 = label("Label1", "MMID:");
    txtMMID = box("txtMMID", 4);
    Label7 = label("Label7", "Market");
    cboMarkets = new SimpleCombo(this);
    cboMarkets->setObjectName(QStringLiteral("cboMarkets"));
    controls_.append(cboMarkets);
    Label6 = label("Label6", "Reason: ");
    txtReason = box("txtReason", 50);
    TypeInCapitals(txtTrader);
    TypeInCapitals(txtMMID);
    SwapLetterCase(txtSymbol);
    // A paste takes the price rule the key filter keeps for typing.
    TakeNumbers(txtPrice, {.name = QStringLiteral("Price"), .decimals = 4});

    Frame1 = frame("Frame1", "Action");
    auto* actionRows = new QVBoxLayout(Frame1);
    // Buttons are made in table order, so a button's index in actions_ is also the index of its
    // entry in kManualActions. RecordTrade relies on this.
    for (const TradeAction& action : kManualActions) {
        QRadioButton* button = option(Frame1, action.option, action.caption);
        actionRows->addWidget(button);
        actions_.append(button);
    }
    // These members are tied to the table by position: reordering kManualActions would put the
    // wrong button behind each name.
    optBuy = actions_[0];
    optSell = actions_[1];
    optShortSell = actions_[2];
    optBuyToOpen = actions_[3];
    optBuyToClose = actions_[4];
    optSellToOpen = actions_[5];
    optSellToClose = actions_[6];

    Frame3 = frame("Frame3", "Liquidity");
    auto* liquidityRows = new QVBoxLayout(Frame3);
    optAdd = option(Frame3, "optAdd", "Add");
    optRemove = option(Frame3, "optRemove", "Remove");
    liquidityRows->addWidget(optAdd);
    liquidityRows->addWidget(optRemove);
    optRemove->setChecked(true);

    Frame2 = frame("Frame2", "Options");
    auto* optionRows = new QGridLayout(Frame2);
    chkFront = new QCheckBox(QStringLiteral("Add To Front End"), Frame2);
    chkFront->setObjectName(QStringLiteral("chkFront"));
    chkCustom = new QCheckBox(QStringLiteral("Customize Date time"), Frame2);
    chkCustom->setObjectName(QStringLiteral("chkCustom"));
    dtDate = new QDateEdit(Frame2);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtTime = new QTimeEdit(Frame2);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Every trade goes to the current database; the choice is kept hidden.
    optCurrentDB = option(Frame2, "optCurrentDB", "CURRENT DATABASE");
    optBackupDB = option(Frame2, "optBackupDB", "BACKUP DATABASE");
    optCurrentDB->setChecked(true);
    optCurrentDB->hide();
    optBackupDB->hide();
    // The controls listed here were made without the helpers and are added by hand; option() has
    // already added the two database buttons.
    controls_ << chkFront << chkCustom << dtDate << dtTime;
    optionRows->addWidget(chkFront, 0, 0, 1, 2);
    optionRows->addWidget(chkCustom, 1, 0, 1, 2);
    optionRows->addWidget(dtDate, 2, 0);
    optionRows->addWidget(dtTime, 2, 1);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        controls_.append(b);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Add Trade");
    cmdReset = button("cmdReset", "&Reset");
    cmdExit = button("cmdExit", "&Close");

    auto* entry = new QGridLayout;
    const QList<QPair<QLabel*, QWidget*>> rows = {{Label2, txtTrader},   {Label3, txtSymbol},
                                                  {Label4, txtQuantity}, {Label5, txtPrice},
                                                  {Label1, txtMMID},     {Label7, cboMarkets}};
    for (int row = 0; row < rows.size(); ++row) {
        entry->addWidget(rows[row].first, row, 0);
        entry->addWidget(rows[row].second, row, 1);
    }
    cboMarkets->setFixedHeight(120);
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(Frame3);
    auto* top = new QHBoxLayout;
    top->addLayout(entry);
    top->addLayout(frames);
    top->addWidget(Frame2, 0, Qt::AlignTop);
    auto* reason = new QHBoxLayout;
    reason->addWidget(Label6);
    reason->addWidget(txtReason, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdAdd, cmdReset, cmdExit})
        buttons->addWidget(b);
    auto* rowsLayout = new QVBoxLayout(this);
    rowsLayout->setSizeConstraint(QLayout::SetFixedSize); // fixed single border
    rowsLayout->addLayout(top);
    rowsLayout->addLayout(reason);
    rowsLayout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frmAddTrade::cmdAdd_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmAddTrade::Reset);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        TerminateWinsock();
        close();
    });
}

void frmAddTrade::Form_Load() {
    mPerms = std::make_unique<UAPerms>();
    for (const char* name : kAlwaysAllowed)
        mPerms->AddStaticPermission(QString::fromLatin1(name), true);
    // What a right governs waits for the rights.
    ReadFormRights(*work_, session_, *mPerms, kFormName, [this] {
        // ApplyRights goes by control name alone and may enable an action that does not fit the
        // symbol, so the symbol rule comes after it.
        ApplyRights();
        EnableActionOptions();
        // The trader box takes the focus it could not take at activation.
        if (isActiveWindow() && txtTrader->isEnabled() &&
            !qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            txtTrader->setFocus();
    });
    try {
        // This pass works with the permissions known so far; the callback above repeats it when
        // the rights are in.
        ApplyRights();
        Reset();
        for (const char* market : kMarkets)
            cboMarkets->addItem(QString::fromLatin1(market));
        // Reset has already set this text, but the list was still empty then, so it is set again
        // now that the entries exist.
        cboMarkets->setText(QStringLiteral("NONE"));
    } catch (...) {
        // Loading goes on whatever fails from here.
    }
}

void frmAddTrade::Reset() {
    // The boxes are emptied before EnableActionOptions runs, because an empty symbol is what
    // disables the actions and clears the chosen one.
    for (QLineEdit* box : {txtTrader, txtSymbol, txtQuantity, txtPrice, txtMMID})
        box->clear();
    cboMarkets->setText(QStringLiteral("NONE"));
    optRemove->setChecked(true);
    EnableActionOptions();
    ApplyDateRights();
    dtDate->setDate(QDate::currentDate());
    dtTime->setTime(QTime::currentTime());
}

void frmAddTrade::ApplyRights() {
    for (QWidget* control : std::as_const(controls_))
        control->setEnabled(mPerms->isAllowed(control->objectName()));
    ApplyDateRights();
}

// Reset calls this as well, to bring these five controls back to their rights without touching the
// others.
void frmAddTrade::ApplyDateRights() {
    for (QWidget* control : {static_cast<QWidget*>(dtDate), static_cast<QWidget*>(dtTime),
                             static_cast<QWidget*>(chkCustom), static_cast<QWidget*>(optCurrentDB),
                             static_cast<QWidget*>(optBackupDB)})
        control->setEnabled(mPerms->isAllowed(control->objectName()));
}

void frmAddTrade::EnableActionOptions() {
    // Every action starts disabled, so an empty symbol leaves nothing to choose.
    for (QRadioButton* action : std::as_const(actions_))
        action->setEnabled(false);
    const QString symbol = Trim(txtSymbol->text());
    if (!symbol.isEmpty()) {
        const bool option = isOptionSymbol(symbol);
        for (QRadioButton* action : std::as_const(actions_)) {
            const bool stockAction =
                action == optBuy || action == optSell || action == optShortSell;
            // An action is open when exactly one of the two flags is true. For XYZ, option is
            // false, so Buy, Sell and Short Sell open and the four open and close actions stay
            // disabled; for !XYZ it is the other way round.
            action->setEnabled(stockAction != option);
        }
        if (option)
            cboMarkets->setText(QStringLiteral("NONE"));
        // An option takes no liquidity choice, and RecordTrade records a blank for it.
        for (QWidget* liquidity : {static_cast<QWidget*>(Frame3), static_cast<QWidget*>(optAdd),
                                   static_cast<QWidget*>(optRemove)})
            liquidity->setEnabled(!option);
    }
    // An action the symbol no longer allows is no longer chosen.
    if (QRadioButton* chosen = ChosenAction(); chosen && !chosen->isEnabled())
        UncheckOption(chosen);
}

// The buttons share one frame and are exclusive, so at most one is checked. Null means none is,
// which RecordTrade passes to its check as a missing action.
QRadioButton* frmAddTrade::ChosenAction() const {
    for (QRadioButton* action : actions_)
        if (action->isChecked())
            return action;
    return nullptr;
}

void frmAddTrade::txtSymbol_LostFocus() {
    QString symbol = Trim(txtSymbol->text());
    // Repeated marks shrink to one: "!!!ABC" loses a mark on each pass and ends as "!ABC", while a
    // single mark stays.
    while (symbol.startsWith(QStringLiteral("!!")))
        symbol.remove(0, 1);
    // The tidied text goes back first, because EnableActionOptions reads the symbol from the box.
    txtSymbol->setText(symbol);
    EnableActionOptions();
}

bool frmAddTrade::txtPrice_KeyRefused(const QString& typed) const {
    // Here true means that the key is refused. Keys without text and control characters such as
    // Backspace, code 8, are let through so that editing still works.
    if (typed.isEmpty() || typed[0].unicode() < 32)
        return false;
    if (typed.size() != 1 || !QStringLiteral("0123456789.").contains(typed[0]))
        return true;
    const QString text = txtPrice->text();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point in the box, any digit or a first point may still be typed.
    if (point < 0)
        return false;
    if (typed == QLatin1String("."))
        return true;
    // Counts the decimals already there: "12.3456" has 7 characters and its point at index 2, so 7
    // - 2 - 1 = 4 and another digit is refused.
    return text.size() - point - 1 >= 4;
}

bool frmAddTrade::eventFilter(QObject* watched, QEvent* e) {
    // Returning true swallows the key before the box sees it. In the price box Delete is let
    // through by name, because its text can be character 127, which the digit test would refuse.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == txtQuantity)
            return RefusedKey(watched, key, QStringLiteral("0123456789"));
        // A paste goes to the box's own rules, which take it whole or refuse it.
        if (watched == txtPrice)
            return key->key() != Qt::Key_Delete && !key->matches(QKeySequence::Paste) &&
                   (IsAccessKey(key) || txtPrice_KeyRefused(key->text()));
    } else if (e->type() == QEvent::FocusOut && watched == txtSymbol && IsControlFocusChange(e)) {
        // The event is not consumed: control goes on to the base class, and the box still handles
        // its loss of focus.
        txtSymbol_LostFocus();
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- recording

void frmAddTrade::cmdAdd_Click() {
    // The trader is checked against the administrator's traders, once they are in.
    work_->afterTraderList(session_, {cmdAdd},
                           [this] { CallShowingError([&] { RecordTrade(); }); });
}

// Checks the entry, describes the later steps as callbacks and hands them to RecordEnteredTrade.
// The trader, symbol, quantity, price and MMID are captured as copies, so the values recorded and
// reported are the ones that were checked, even if the boxes change in the meantime.
void frmAddTrade::RecordTrade() {
    // Trader, symbol and MMID are taken trimmed, once, for every use below.
    const QString trader = Trim(txtTrader->text());
    const QString symbol = Trim(txtSymbol->text());
    const QString mmid = Trim(txtMMID->text());
    const QString quantity = Trim(txtQuantity->text());
    const QString price = Trim(txtPrice->text());
    const QRadioButton* chosen = ChosenAction();
    if (const auto refusal = CheckManualTrade({trader, IsAllowedTrader(session_, trader), symbol,
                                               quantity, price, chosen != nullptr, QString()})) {
        ShowRefusal(*refusal);
        return;
    }

    // This needs CheckManualTrade to have refused an entry without an action, as indexOf gives -1
    // for a null button. Buy To Open, for example, is index 3: code F is recorded, while the
    // report carries side B and kind O.
    const TradeAction& action = kManualActions[actions_.indexOf(chosen)];
    const QString code = QString::fromLatin1(action.code);
    const bool frontEnd = chkFront->isChecked();
    const QString market = cboMarkets->text();
    // A blank for an option; for a stock, A when Add is checked and otherwise R.
    const QString liquidity = isOptionSymbol(symbol) ? QStringLiteral(" ")
                              : optAdd->isChecked()  ? QStringLiteral("A")
                                                     : QStringLiteral("R");
    // This report has no id yet; the recorded callback copies it and fills in the one from the
    // database.
    const TradeReport entered{trader, symbol, quantity,  QString::fromLatin1(action.side), price,
                              market, mmid,   liquidity, QString::fromLatin1(action.kind), 0};
    // What the messages would carry is refused before anything is asked or written.
    if (const auto refusal = CheckTradeFields(entered)) {
        ShowRefusal(*refusal);
        return;
    }

    TradeEntryRun run;
    run.hold = {cmdAdd};
    run.notAddedTitle = kTradeTitle;
    // Runs once the recorder has been opened and before anything is written. An empty result means
    // the user answered No; an exception from a conversion is shown by RecordEnteredTrade, and
    // both end the run.
    run.prepare = [=, this]() -> std::optional<TradeToRecord> {
        const int32_t shares = CLng(quantity);
        const Currency value = CCur(price);
        if (!ConfirmAddTrade(shares, value, mmid, trader, symbol, code, market, liquidity))
            return std::nullopt;
        TradeToRecord trade;
        // The values are positional and follow TradeRecorder::Values: executor -999 and order 0
        // come first, then the entry, and last account type 0, a default commission and trade id
        // 0. A field added to the struct has to be added here in the same place.
        trade.values = {-999, 0,      shares,    value,    mmid, trader, symbol,
                        code, market, liquidity, frontEnd, 0,    {},     0};
        trade.auditDetails = QStringList{QStringLiteral("Added trade: ") + trader,
                                         symbol,
                                         code,
                                         txtQuantity->text(),
                                         txtPrice->text(),
                                         market,
                                         mmid,
                                         txtReason->text()}
                                 .join(QStringLiteral(", "));
        return trade;
    };
    run.recorded = [=, this](int32_t rptid) {
        // The id goes in before the execution report and the notice are built, as both are made
        // from this copy.
        TradeReport report = entered;
        report.rptid = rptid;
        const Outcome<QString> message = ManualExecutionReport(report);
        // A refused message leaves sExecutorMessage as it was, but it is still handed to
        // SendTradeToExecutor below, which shows and audits the refusal.
        if (message.isDone())
            sExecutorMessage = message.value();
        // The closing step is a callback so that it can wait for the executor lookup. A symbol
        // that contains TEST in capitals sends no notice and goes straight to the box.
        const auto told = [this, report, symbol] {
            const auto added = [] { MsgBox(QStringLiteral("Trade Added"), vbOKOnly, kTradeTitle); };
            if (symbol.contains(QStringLiteral("TEST"), Qt::CaseSensitive))
                return added();
            const Outcome<QString> notice = AddTradeNotice(report);
            // A notice that cannot be built is shown in place of the "Trade Added" box; the trade
            // itself is already recorded.
            if (ShowIfNotDone(notice))
                return;
            // The box once the configuration servers have taken the notice.
            SendAddTradeNotice(notice.value(), [added, held = work_->wait({cmdAdd})] { added(); });
        };
        // Only a trade marked for the front end goes to the executor, and `told` then runs after
        // the address lookup; for the others it runs at once.
        if (frontEnd)
            SendTradeToExecutor(*work_, session_, trader, message,
                                static_cast<quint16>(ExecutorPort), told);
        else
            told();
    };
    RecordEnteredTrade(*work_, session_, std::move(run));
}

// Sends the notice to the administrators first and then to the configuration servers. `then` runs
// from the second delivery's callback, whatever its result, and nothing waits for the first.
// RecordTrade's callback also carries the result of work_->wait, which therefore lives as long as
// the callback.
void frmAddTrade::SendAddTradeNotice(const QString& notice, std::function<void()> then) {
    ServerMessaging& messaging = *session_.messaging;
    messaging.SendAdminMessage(notice);
    messaging.SendToConfig(notice, this,
                           [then = std::move(then)](const ConfigDelivery&) { then(); });
}

bool frmAddTrade::ConfirmAddTrade(int32_t quantity, Currency price, const QString& mmid,
                                  const QString& trader, const QString& symbol,
                                  const QString& action, const QString& market,
                                  const QString& liquidity) {
    // A trade that is not for the front end is not asked about and counts as confirmed.
    if (!chkFront->isChecked())
        return true;
    // The action appears as its code followed by its label, for example "F (BO)"; a code without a
    // label stands alone.
    const QString text = QStringList{QStringLiteral("The following trade will be added: "),
                                     QString(),
                                     QStringLiteral("\tTrader: ") + trader,
                                     QStringLiteral("\tSymbol: ") + symbol,
                                     QStringLiteral("\tSize: ") + GroupedWholeText(quantity),
                                     QStringLiteral("\tPrice: ") + FourDecimalText(price),
                                     QStringLiteral("\tAction: ") + action + ActionLabel(action),
                                     QStringLiteral("\tMarket: ") + market,
                                     QStringLiteral("\tMMID: ") + mmid,
                                     QStringLiteral("\tLiquidity: ") + liquidity,
                                     QString(),
                                     QStringLiteral("Is everything correct?")}
                             .join(QStringLiteral("\r\n"));
    // Any answer other than Yes declines the trade, and prepare then returns nothing to record.
    return MsgBox(text, vbYesNo, QStringLiteral("Add Trade Confirmation")) == vbYes;
}

} // namespace qb
