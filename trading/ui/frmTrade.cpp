/*
 * Builds the reports window, governs its controls by the administrator's rights and opens the
 * report that is picked. The constructor makes and fills the controls, disables those listed in
 * controls_ and starts a background load of rights and firms. TakeLoad takes that in and puts back
 * the kept criteria; the first activation applies the loaded rights, and later ones read them
 * afresh. A launch copies the controls into a ReportCriteria, has it checked, fills a commission
 * form where needed and opens the report's form. Object names tie it together: rights, kept
 * settings and launchers all find controls by them.
 */
#include "qb/frmTrade.h"

#include "qb/CommissionQueries.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/ReportLaunchers.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/SimpleCombo.h"
#include "qb/TextFit.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"
#include "qb/cRegistry.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kTwipsPerPixel = 15;
// 9105 / 15 gives a width of 607 pixels and 6015 / 15 a height of 401, at the 96 dots per inch for
// which a pixel is 15 twips. They serve as minimum sizes only.
constexpr int kClientWidth = 9105 / kTwipsPerPixel;
constexpr int kClientHeight = 6015 / kTwipsPerPixel;
// Criteria boxes without a short limit show this many characters.
constexpr int kLongBoxCharacters = 14;

// Also the name under which ReadRights looks up this window's rights, so changing it changes whose
// rights are read.
const QString kFormName = QStringLiteral("frmTrade");
const QString kStartDatePrefix = QStringLiteral("Start Date: ");
const QString kEndDatePrefix = QStringLiteral("End Date: ");
const QString kDefaultStartTime = QStringLiteral("3:00 AM");
const QString kDefaultEndTime = QStringLiteral("8:00 PM");
// The calendars' date until the administrator's rights allow today's.
const QDate kDesignDate(2004, 3, 4);

// The choices of both time lists. The lists are editable, so a time that is not among these can be
// typed and reaches the criteria as it stands.
const char* const kTimes[] = {"3:00 AM", "4:00 AM",  "5:00 AM",  "6:00 AM",  "7:00 AM", "8:00 AM",
                              "9:00 AM", "10:00 AM", "11:00 AM", "12:00 PM", "1:00 PM", "2:00 PM",
                              "3:00 PM", "4:00 PM",  "5:00 PM",  "6:00 PM",  "7:00 PM", "8:00 PM"};

// The first entry is the one Form_Load puts into the box, so it has to stay the choice that means
// no particular market.
const char* const kMarkets[] = {"All Markets", "NONE", "ARCA", "BATS", "CITI", "EDGA", "EDGX",
                                "FLOW",        "GBEX", "INCA", "JEFF", "NITE", "OESX", "SIZE"};

// Allowed whatever the rights say, at load and at every activation.
const char* const kAllowedAtLoad[] = {"optBuyToOpen", "optBuyToClose", "optSellToOpen",
                                      "optSellToClose"};
// Repeats the four names allowed at load because ApplyActivation starts from a new UAPerms, which
// knows nothing of the earlier grants. The names must match the controls' object names exactly.
const char* const kAllowedAtActivation[] = {"optBuyToOpen",
                                            "optBuyToClose",
                                            "optSellToOpen",
                                            "optSellToClose",
                                            "lblSolicited",
                                            "cmbSolicited",
                                            "lblAccountType",
                                            "txtAccountType",
                                            "optActionAllSales",
                                            "lblTKID",
                                            "txtTKID",
                                            "lblRepCode",
                                            "txtRepCode",
                                            "lblParentAccount",
                                            "txtParentAccount",
                                            "lblFirm",
                                            "cmbFirm",
                                            "txtLiquidityIndicator",
                                            "lblLiquidityIndicator"};

// A criterion box with its caption: a text box (with its length limit, 0 for
// none) or a drop-down list, in one of the three columns.
struct Criterion {
    // The caption's label is governed by a right of its own, so it needs an object name too.
    const char* labelName;
    // The letter after & becomes the Alt key that leads to the box, through the label's buddy.
    const char* caption;
    // Serves as object name, as the name of the right and, for the kept criteria, as the key of
    // the stored value.
    const char* name;
    // Of box and list exactly one is set; BuildClientArea tells the kind by it and stores the new
    // control in the member it points to.
    QLineEdit* frmTrade::*box;
    QComboBox* frmTrade::*list;
    int limit;
    // Has a meaning for drop-down lists only; text() sets it to true and nothing reads it there.
    bool editable;
    // From 0 to 2: it indexes the three columns and their row counters without a check.
    int column;
};

constexpr Criterion text(const char* label, const char* caption, const char* name,
                         QLineEdit* frmTrade::*box, int limit, int column) {
    return {label, caption, name, box, nullptr, limit, true, column};
}
constexpr Criterion list(const char* label, const char* caption, const char* name,
                         QComboBox* frmTrade::*list, bool editable, int column) {
    return {label, caption, name, nullptr, list, 0, editable, column};
}

// The captions' Alt letters are their own within the window (the menus take T,
// V and F, Reset R and Close C); the captions whose letters are all taken have none.
const Criterion kCriteria[] = {
    text("lblTrader", "Tr&ader ID:", "txtTrader", &frmTrade::txtTrader, 8, 0),
    text("lblSymbol", "Sym&bol:", "txtSymbol", &frmTrade::txtSymbol, 27, 0),
    text("lblQuantity", "&Quantity:", "txtQuantity", &frmTrade::txtQuantity, 7, 0),
    text("lblPrice", "&Price:", "txtPrice", &frmTrade::txtPrice, 12, 0),
    text("lblMMID", "MMI&D: ", "txtMMID", &frmTrade::txtMMID, 4, 0),
    text("lblOnBehalfOf", "RU&XA ID: ", "txtRUXA", &frmTrade::txtRUXA, 0, 0),
    text("lblRepCode", "R&ep Code: ", "txtRepCode", &frmTrade::txtRepCode, 4, 0),
    text("lblParentAccount", "Pare&nt:", "txtParentAccount", &frmTrade::txtParentAccount, 8, 1),
    text("lblTKID", "T&KID:", "txtTKID", &frmTrade::txtTKID, 8, 1),
    text("lblAccountType", "Acct T&ype:", "txtAccountType", &frmTrade::txtAccountType, 0, 1),
    list("lblSolicited", "So&licited?", "cmbSolicited", &frmTrade::cmbSolicited, true, 1),
    list("lblFirm", "Fir&m:", "cmbFirm", &frmTrade::cmbFirm, true, 1),
    list("lblOffice", "&Office: ", "cmbOffice", &frmTrade::cmbOffice, true, 1),
    list("lblBuySell", "Sec&urities:", "cmbBuySell", &frmTrade::cmbBuySell, false, 1),
    text("lblLiquidityIndicator", "Liquidity Indicator:", "txtLiquidityIndicator",
         &frmTrade::txtLiquidityIndicator, 8, 2),
    text("lblUnderlyer", "Underlier:", "txtUnderlyer", &frmTrade::txtUnderlyer, 35, 2),
    text("lblOrderType", "Ord Type:", "txtOrderType", &frmTrade::txtOrderType, 0, 2),
    text("lblTIF", "T&IF:", "txtTIF", &frmTrade::txtTIF, 35, 2),
};

QFont tahoma() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(false); // set, so the form's bold font is not inherited
    return font;
}

// Follows the default locale, so the text of the date labels differs between machines and is for
// showing, not for reading back.
QString shortDate(QDate day) {
    return QLocale().toString(day, QLocale::ShortFormat);
}

// Gives the option's object name, not its caption, such as optActionAll after a reset; empty when
// none is checked.
QString checkedName(const QList<QRadioButton*>& options) {
    for (const QRadioButton* option : options)
        if (option->isChecked())
            return option->objectName();
    return {};
}

} // namespace

// The order matters: Form_Load fills the controls that BuildControls made, and FitToContents
// measures the lists once they have entries. Activation is listened to last, when loading_ is
// already up, so an early one waits for the rights.
frmTrade::frmTrade(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Reports"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSizeF(8.25);
    formFont.setBold(true);
    setFont(formFont);
    BuildControls();
    Form_Load();
    FitToContents();
    OnWindowActivation(this, [this] { Form_Activate(); });
}

// Defined here, where UAPerms is a complete type, as deleting the object that mPerms owns
// requires.
frmTrade::~frmTrade() = default;

// ---------------------------------------------------------------- controls

void frmTrade::BuildControls() {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    BuildMenus();
    rows->setMenuBar(menuBar);
    QWidget* client = BuildClientArea();
    rows->addWidget(client);
    // Has to follow BuildClientArea, since it looks up the report buttons made there by name.
    BuildHiddenControls();

    for (QLineEdit* box :
         {txtTrader, txtSymbol, txtRUXA, txtLiquidityIndicator, txtUnderlyer, txtOrderType, txtTIF})
        TypeInCapitals(box);
    txtQuantity->installEventFilter(this);
    // Reset works through the event filter and not through clicked, which comes for the left
    // button alone.
    cmdReset->installEventFilter(this);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The calendar gives clicked for the user's picks only. Code that sets a date has to write the
    // label itself, as ShowDates does.
    connect(startDate, &QCalendarWidget::clicked, this,
            [this](QDate day) { lblStartDate->setText(kStartDatePrefix + shortDate(day)); });
    connect(endDate, &QCalendarWidget::clicked, this,
            [this](QDate day) { lblEndDate->setText(kEndDatePrefix + shortDate(day)); });
}

// The three menus come first, because each launcher names its menu and finds it by object name.
// Items and menus go into controls_, so the rights reach them.
void frmTrade::BuildMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setFont(tahoma());
    auto makeMenu = [this](const char* name, const char* caption) {
        QMenu* menu = menuBar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->setFont(tahoma());
        controls_.append(menu);
        return menu;
    };
    // Access keys that no other control of the window uses (Alt+R and Alt+C are
    // Reset's and Close's): without them Alt with the letter reached the box.
    mnuTrader = makeMenu("mnuTrader", "&Trader");
    mnuViolations = makeMenu("mnuViolations", "&Violations");
    mnuFutures = makeMenu("mnuFutures", "&Futures");
    for (const ReportLauncher& launcher : ReportLaunchers()) {
        // Launchers without a menu become buttons in BuildClientArea; each launcher thus appears
        // in one place.
        if (launcher.menu.isEmpty())
            continue;
        // The name must be that of one of the three menus above, as the result is used without a
        // check.
        QMenu* menu = findChild<QMenu*>(launcher.menu);
        QAction* item = menu->addAction(launcher.caption);
        item->setObjectName(launcher.name);
        if (!launcher.shortcut.isEmpty()) {
            item->setShortcut(QKeySequence(launcher.shortcut));
            // The keys work wherever the focus is in this window.
            addAction(item);
        }
        // The lambda keeps a reference to the launcher, so the table behind ReportLaunchers() has
        // to outlast this window.
        connect(item, &QAction::triggered, this, [this, &launcher] { Launch(launcher); });
        controls_.append(item);
    }
    // Possible only now that the items exist. A name that no launcher carries gives a null
    // pointer.
    auto item = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    mnuTrades = item("mnuTrades");
    mnuAwayTrades = item("mnuAwayTrades");
    mnuOrders = item("mnuOrders");
    mnuPending = item("mnuPending");
    mnuPL = item("mnuPL");
    mnuGrossPL = item("mnuGrossPL");
    mnuCommissions = item("mnuCommissions");
    mnuLiquidity = item("mnuLiquidity");
    mnuAggLiquidity = item("mnuAggLiquidity");
    mnuOvernightStock = item("mnuOvernightStock");
    mnuOvernightTrader = item("mnuOvernightTrader");
    mnuClearing = item("mnuClearing");
    mnuOneShare = item("mnuOneShare");
    mnuHalted = item("mnuHalted");
    mnuMargin = item("mnuMargin");
    mnuErrViolateOpen = item("mnuErrViolateOpen");
    mnuOvernight = item("mnuOvernight");
    mnuFutCharges = item("mnuFutCharges");
}

QWidget* frmTrade::BuildClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setMinimumSize(kClientWidth, kClientHeight);
    const QFont font = tahoma();

    // Each control goes through here or is added to controls_ by hand. One that is in neither way
    // listed would be missed by the disabling at load and by the rights afterwards.
    auto named = [this, &font](QWidget* control, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        control->setFont(font);
        controls_.append(control);
        return control;
    };
    auto label = [&](const char* name, const char* caption) {
        auto* text = new QLabel(QString::fromLatin1(caption), client);
        named(text, name);
        return text;
    };
    auto box = [&](const char* name, int limit) {
        auto* edit = new QLineEdit(client);
        named(edit, name);
        // A limit of 0 leaves the length open, as for the RUXA, account type and order type boxes.
        if (limit > 0)
            HoldAtMost(edit, limit);
        return edit;
    };
    auto combo = [&](const char* name, bool editable) {
        auto* list = new QComboBox(client);
        named(list, name);
        list->setEditable(editable);
        // Without this, pressing Enter in an editable list would add the typed text to its
        // entries.
        list->setInsertPolicy(QComboBox::NoInsert);
        return list;
    };
    auto calendar = [&](const char* name) {
        auto* month = new QCalendarWidget(client);
        named(month, name);
        month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        month->setSelectedDate(kDesignDate);
        return month;
    };

    lblStartDate = label("lblStartDate", "Start Date:");
    lblEndDate = label("lblEndDate", "End Date:");
    startDate = calendar("startDate");
    endDate = calendar("endDate");
    QLabel* lblStartTime = label("lblStartTime", "&Start Time: ");
    cmbStartTime = combo("cmbStartTime", true);
    QLabel* lblEndTime = label("lblEndTime", "End Time: ");
    cmbEndTime = combo("cmbEndTime", true);

    // The criteria boxes in three columns, each under its caption's label;
    // Tab goes down a column before the next.
    QList<QGridLayout*> columns;
    QList<QWidget*> holders;
    // The next free row of each column, raised as the criteria are placed.
    int rows[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* holder = new QWidget(client);
        holders.append(holder);
        auto* column = new QGridLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setVerticalSpacing(1);
        column->setHorizontalSpacing(3);
        column->setColumnStretch(1, 1);
        columns.append(column);
    }
    // The table's order is the layout's order. It also sets the Tab order, which follows creation,
    // so entries of one column are kept together.
    for (const Criterion& criterion : kCriteria) {
        QWidget* control = nullptr;
        if (criterion.box) {
            this->*criterion.box = box(criterion.name, criterion.limit);
            control = this->*criterion.box;
        } else {
            this->*criterion.list = combo(criterion.name, criterion.editable);
            control = this->*criterion.list;
        }
        // Each column counts for itself: Trader and Symbol get rows 0 and 1 of column 0, and the
        // parent account starts again at row 0 of column 1.
        const int row = rows[criterion.column]++;
        QLabel* caption = label(criterion.labelName, criterion.caption);
        caption->setBuddy(control);
        columns[criterion.column]->addWidget(caption, row, 0);
        columns[criterion.column]->addWidget(control, row, 1);
    }
    // Made in the loop, which keeps no label; ApplyActivation needs this one to enable it together
    // with the trader box.
    lblOnBehalfOf = findChild<QLabel*>(QStringLiteral("lblOnBehalfOf"));
    cmbSolicited->addItems({QString(), QStringLiteral("Solicited"), QStringLiteral("Unsolicited")});
    cmbFirm->addItems(BuiltInFirmCodes());
    cmbBuySell->addItems({QStringLiteral("All"), QStringLiteral("Equities"),
                          QStringLiteral("Options"), QStringLiteral("Futures")});
    // Adding entries to an empty list selects the first, which would act as a criterion nobody
    // chose. Index and text are therefore both cleared.
    for (QComboBox* list : {cmbSolicited, cmbFirm, cmbOffice}) {
        list->setCurrentIndex(-1);
        list->setEditText(QString());
    }

    // Radio buttons exclude one another within their parent, so the frame is what makes these nine
    // options one choice, apart from the market and database options.
    Frame1 = new QGroupBox(QStringLiteral("Action"), client);
    named(Frame1, "Frame1");
    auto* actions = new QVBoxLayout(Frame1);
    actions->setContentsMargins(6, 2, 6, 2);
    actions->setSpacing(0);
    auto option = [&](QGroupBox* frame, QVBoxLayout* column, const char* name,
                      const char* caption) {
        auto* choice = new QRadioButton(QString::fromLatin1(caption), frame);
        named(choice, name);
        if (column)
            column->addWidget(choice);
        return choice;
    };
    optBuy = option(Frame1, actions, "optBuy", "Buy");
    optSell = option(Frame1, actions, "optSell", "Sell");
    optShortSell = option(Frame1, actions, "optShortSell", "Short Sell");
    optActionAll = option(Frame1, actions, "optActionAll", "All");
    optActionAllSales = option(Frame1, actions, "optActionAllSales", "All Sales");
    optBuyToOpen = option(Frame1, actions, "optBuyToOpen", "Buy to Open");
    optBuyToClose = option(Frame1, actions, "optBuyToClose", "Buy to Close");
    optSellToOpen = option(Frame1, actions, "optSellToOpen", "Sell to Open");
    optSellToClose = option(Frame1, actions, "optSellToClose", "Sell to Close");

    QLabel* lblMarkets = label("lblMarkets", "Market");
    cboMarkets = new SimpleCombo(client);
    named(cboMarkets, "cboMarkets");

    // The report buttons in two rows of five, between the criteria and Reset.
    auto* reports = new QGridLayout;
    reports->setSpacing(4);
    // Counts the buttons placed, not the launchers passed: the seventh button has shown = 6 and
    // lands in row 6 / 5 = 1, column 6 % 5 = 1.
    int shown = 0;
    for (const ReportLauncher& launcher : ReportLaunchers()) {
        if (!launcher.menu.isEmpty())
            continue;
        auto* button = new QPushButton(launcher.caption, client);
        button->setObjectName(launcher.name);
        button->setFont(font);
        controls_.append(button);
        reports->addWidget(button, shown / 5, shown % 5);
        connect(button, &QPushButton::clicked, this, [this, &launcher] { Launch(launcher); });
        ++shown;
    }

    cmdReset = new QPushButton(QStringLiteral("&Reset"), client);
    named(cmdReset, "cmdReset");
    cmdExit = new QPushButton(QStringLiteral("&Close"), client);
    named(cmdExit, "cmdExit");

    // Calendars, times and criteria on the left; the action options and the
    // market list on the right; the report buttons, then Reset and Close, at the bottom.
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(lblStartDate, 0, 0, 1, 2);
    grid->addWidget(lblEndDate, 0, 2, 1, 2);
    grid->addWidget(startDate, 1, 0, 1, 2);
    grid->addWidget(endDate, 1, 2, 1, 2);
    auto* times = new QHBoxLayout;
    lblStartTime->setBuddy(cmbStartTime);
    times->addWidget(lblStartTime);
    times->addWidget(cmbStartTime, 1);
    times->addSpacing(12);
    times->addWidget(lblEndTime);
    times->addWidget(cmbEndTime, 1);
    grid->addLayout(times, 2, 0, 1, 4);
    auto* criteria = new QHBoxLayout;
    criteria->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        // The row after the last criterion takes the spare height: row 7 in the first two columns
        // and row 4 in the third, so the boxes stay together at the top.
        columns[i]->setRowStretch(rows[i], 1);
        criteria->addWidget(holders[i], 1);
    }
    grid->addLayout(criteria, 3, 0, 1, 4);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Frame1);
    right->addWidget(lblMarkets);
    right->addWidget(cboMarkets, 1);
    // Spans the four rows from the date labels to the criteria, beside them in the fifth column;
    // the rows below use the full width.
    grid->addLayout(right, 0, 4, 4, 1);
    grid->addLayout(reports, 4, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdReset);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 5, 0, 1, 5);
    // Spare height goes to the criteria's row, which leaves calendars and buttons at their own
    // size.
    grid->setRowStretch(3, 1);
    return client;
}

// These frames belong to the window itself and to no layout, so they add nothing to its size. They
// hold real state all the same: Criteria reads the market option from here.
void frmTrade::BuildHiddenControls() {
    const QFont font = tahoma();
    auto named = [this, &font](QWidget* control, const QString& name) {
        control->setObjectName(name);
        control->setFont(font);
        controls_.append(control);
    };
    // Right of the right edge: the market options that the trade list reads
    // and a database choice that nothing reads.
    Frame2 = new QGroupBox(QStringLiteral("Market"), this);
    named(Frame2, QStringLiteral("Frame2"));
    Frame2->resize(110, 150);
    auto option = [&](QGroupBox* frame, const char* name, const char* caption, int row) {
        auto* choice = new QRadioButton(QString::fromLatin1(caption), frame);
        named(choice, QString::fromLatin1(name));
        // Rows are 18 pixels apart: row 0 starts at 18 and INCA, row 6, at 126. With a height of
        // 17 it ends at 143, inside the frame's 150.
        choice->setGeometry(8, 18 + row * 18, 95, 17);
        return choice;
    };
    optMarketAll = option(Frame2, "optMarketAll", "All", 0);
    optSOES = option(Frame2, "optSOES", "SOES", 1);
    optSNET = option(Frame2, "optSNET", "SNET", 2);
    optISLD = option(Frame2, "optISLD", "ISLD", 3);
    optNONE = option(Frame2, "optNONE", "NONE", 4);
    optNYSE = option(Frame2, "optNYSE", "NYSE", 5);
    optINCA = option(Frame2, "optINCA", "INCA", 6);

    Frame3 = new QGroupBox(QStringLiteral("DATABASE TYPE"), this);
    named(Frame3, QStringLiteral("Frame3"));
    Frame3->resize(120, 80);
    option(Frame3, "optDBCurrent", "Current", 0)->setChecked(true);
    option(Frame3, "optDBBackup", "Backup", 1);
    option(Frame3, "optDBHistoric", "Historic", 2);

    // Out of sight, so out of the Tab chain too: nothing is reached unseen.
    for (QGroupBox* frame : {Frame2, Frame3})
        for (QRadioButton* choice : frame->findChildren<QRadioButton*>())
            choice->setFocusPolicy(Qt::NoFocus);
    // Finds the buttons by the launchers' names; a name that no launcher has gives a null pointer.
    auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromLatin1(name));
    };
    cmdTrade = button("cmdTrade");
    // Enter lists the trades of the criteria, as the Trades button does.
    cmdTrade->setDefault(true);
    cmdTicket = button("cmdTicket");
    cmdPendingOrders = button("cmdPendingOrders");
    cmdLiquidity = button("cmdLiquidity");
    cmdPNL = button("cmdPNL");
    cmdGross = button("cmdGross");
    cmdCommission = button("cmdCommission");
    cmdShortPulls = button("cmdShortPulls");
    cmdOvernight = button("cmdOvernight");
    cmdHalted = button("cmdHalted");
}

// Runs after Form_Load so that the lists have entries to measure, and fixes the window's size for
// good. Entries that come with the later load do not change it.
void frmTrade::FitToContents() {
    // Each box shows its whole length and each list its entries: the window
    // takes the size its contents need, at least the designed one.
    FitShortBoxes(this);
    for (QLineEdit* box : {txtSymbol, txtRUXA, txtAccountType, txtUnderlyer, txtOrderType, txtTIF})
        FitToCharacters(box, kLongBoxCharacters);
    for (QComboBox* list : {cmbSolicited, cmbFirm, cmbOffice, cmbBuySell, cmbStartTime, cmbEndTime})
        FitToEntries(list);
    setFixedSize(sizeHint());
    // Then the frames nobody sees go right of the right edge.
    Frame2->move(width() + 20, 20);
    // Frame2 is 110 wide and starts 20 past the edge, so it ends at 130; Frame3 starts 10 pixels
    // after that. Both positions rely on the width set just before.
    Frame3->move(width() + 140, 20);
}

// Reads the codes from one user setting, split at the bars. Blanks around a code are cut and empty
// pieces dropped, so "AB | |CD" gives AB and CD, and a missing setting gives an empty list.
QStringList frmTrade::BuiltInFirmCodes() {
    QStringList codes;
    for (const QString& code :
         ReadUserSetting(QStringLiteral("ReportFirmCodes"), QString()).split(QLatin1Char('|'))) {
        const QString trimmed = code.trimmed();
        if (!trimmed.isEmpty())
            codes.append(trimmed);
    }
    return codes;
}

// ---------------------------------------------------------------- load

void frmTrade::Form_Load() {
    for (QComboBox* box : {cmbStartTime, cmbEndTime})
        for (const char* time : kTimes)
            box->addItem(QString::fromLatin1(time));

    const QList<OfficeRecord>& offices = session_.aOffices;
    for (qsizetype i = 0; i < offices.size(); ++i)
        cmbOffice->addItem(offices[i].Name);
    // The first office added was selected by the list itself; this takes the choice back, so that
    // no office limits a report unasked.
    cmbOffice->setCurrentIndex(-1);
    cmbOffice->setEditText(QString());

    cmbBuySell->setCurrentText(QStringLiteral("All"));

    for (const char* market : kMarkets)
        cboMarkets->addItem(QString::fromLatin1(market));
    cboMarkets->setText(cboMarkets->itemText(0));

    SetDefaultChoices();
    // What a right governs waits for the rights.
    for (QObject* control : std::as_const(controls_))
        if (auto* menu = qobject_cast<QMenu*>(control))
            menu->menuAction()->setEnabled(false);
        else if (auto* item = qobject_cast<QAction*>(control))
            item->setEnabled(false);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(false);
    // Raised before the work starts: an activation that comes before TakeLoad is remembered and
    // carried out at its end.
    loading_ = true;
    work_->start(
        {}, [access = Access::Of(session_)] { return ReadReportsWindowLoad(access); },
        [this](const Outcome<ReportsWindowLoad>& load) { TakeLoad(load); });
}

void frmTrade::TakeLoad(const Outcome<ReportsWindowLoad>& outcome) {
    // Made even when the load failed, because the date rights are asked for below in either case.
    // This object serves the load only; ApplyActivation replaces it.
    mPerms = std::make_unique<UAPerms>();
    for (const char* name : kAllowedAtLoad)
        mPerms->AddStaticPermission(QString::fromLatin1(name), true);
    // A load that did not run as a whole (its connection refused) is shown
    // once; the window goes on with no rights read. A firm list that cannot
    // be read is reported; the firm box keeps its built-in codes and the rest
    // of the window loads all the same.
    Show(outcome, {FailedOr(ReportsLoadPart::Rights,
                            [this](const ReportsWindowLoad& load) {
                                // Errors are shown within this part, so trouble with the rights
                                // does not keep the firms and the kept criteria from being taken.
                                CallShowingError([&] { mPerms->TakeFormObjects(load.rights); });
                            }),
                   FailedOr(ReportsLoadPart::Firms, [this](const ReportsWindowLoad& load) {
                       // An empty list from the database leaves the built-in codes in place
                       // instead of emptying the box.
                       if (!load.firms.isEmpty()) {
                           cmbFirm->clear();
                           cmbFirm->addItems(load.firms);
                       }
                   })});
    // Clears what filling the list selected. It must come before PutBackCriteria, which writes the
    // kept firm into this box.
    cmbFirm->setCurrentIndex(-1);
    cmbFirm->setEditText(QString());

    // Without the right to a calendar, its date stays at kDesignDate.
    ShowDates(mPerms->isAllowed(QStringLiteral("startDate")),
              mPerms->isAllowed(QStringLiteral("endDate")));
    PutBackCriteria();
    // Lowered before loadEnded and the waiting activation, as Form_Activate would otherwise only
    // put itself off again.
    loading_ = false;
    // Kept for the first activation, which then needs no second read of the same rights.
    loadRights_ = RightsOf(outcome);
    emit loadEnded();
    // The flag is taken down as it is read, so an activation that waited is made up for once,
    // however many came during the load.
    if (std::exchange(activationWaits_, false))
        Form_Activate();
}

void frmTrade::ShowDates(bool start, bool end) {
    if (start) {
        startDate->setSelectedDate(QDate::currentDate());
        lblStartDate->setText(kStartDatePrefix + shortDate(startDate->selectedDate()));
    }
    if (end) {
        // Counted from the start calendar, not from today. With both allowed it is tomorrow; with
        // the end alone allowed at load, the start is still 4 March 2004 and the end becomes 5
        // March 2004.
        endDate->setSelectedDate(startDate->selectedDate().addDays(1));
        lblEndDate->setText(kEndDatePrefix + shortDate(endDate->selectedDate()));
    }
}

// ---------------------------------------------------------------- activation

void frmTrade::Form_Activate() {
    if (loading_) {
        activationWaits_ = true;
        return;
    }
    if (loadRights_) {
        // Emptied in the same step, so these rights are used once and the next activation reads
        // new ones.
        const Outcome<ObjectRights> read = *std::exchange(loadRights_, std::nullopt);
        ApplyActivation(read);
        return;
    }
    work_->startNamed(
        QStringLiteral("rights"), {},
        [access = Access::Of(session_)] { return ReadRights(access, kFormName); },
        [this](const Outcome<ObjectRights>& read) { ApplyActivation(read); });
}

void frmTrade::ApplyActivation(const Outcome<ObjectRights>& read) {
    // Starts from nothing each time, so a right that was withdrawn since the last activation does
    // not linger.
    mPerms = std::make_unique<UAPerms>();
    // A failed read is shown and adds no rights; the names always allowed are still granted below.
    if (!ShowIfNotDone(read))
        CallShowingError([&] { mPerms->TakeFormObjects(read.value()); });
    for (const char* name : kAllowedAtActivation)
        mPerms->AddStaticPermission(QString::fromLatin1(name), true);
    // Sets every listed control by its own name, so the exceptions that follow must come after it
    // or they would be overwritten.
    ApplyPermissions();

    // Away Trades follows Trades; Errors/Violations its menu; the RUXA box the trader box.
    mnuAwayTrades->setEnabled(mPerms->isAllowed(QStringLiteral("mnuTrades")));
    // Only ever enables the item: without the menu's right it keeps what its own right gave it.
    if (mPerms->isAllowed(QStringLiteral("mnuViolations")))
        mnuErrViolateOpen->setEnabled(true);
    if (mPerms->isAllowed(QStringLiteral("txtTrader"))) {
        // Comes after ApplyPermissions has enabled the box, since a disabled box does not take the
        // focus. This happens at each activation, so coming back to the window leads to the trader
        // box.
        txtTrader->setFocus();
        lblOnBehalfOf->setEnabled(true);
        txtRUXA->setEnabled(true);
    }
}

void frmTrade::ApplyPermissions() {
    for (QObject* control : std::as_const(controls_)) {
        const bool allowed = mPerms->isAllowed(control->objectName());
        // Menus are tested first because a QMenu is a QWidget as well. Treated as a plain widget,
        // only its popup would be switched, not its title in the menu bar.
        if (auto* menu = qobject_cast<QMenu*>(control))
            menu->menuAction()->setEnabled(allowed);
        else if (auto* item = qobject_cast<QAction*>(control))
            item->setEnabled(allowed);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(allowed);
    }
}

// ---------------------------------------------------------------- events

bool frmTrade::eventFilter(QObject* watched, QEvent* e) {
    // Reset answers to the left and the right mouse button: the press is remembered and the
    // release carries it out. The events are not held back, so the button still draws itself
    // pressed.
    if (watched == cmdReset) {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(e)->button();
            resetPressed_ = button == Qt::LeftButton || button == Qt::RightButton;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            const auto button = static_cast<QMouseEvent*>(e)->button();
            // The flag is cleared by any release, so a release without a press of one of the two
            // buttons before it does nothing.
            if (std::exchange(resetPressed_, false) &&
                (button == Qt::LeftButton || button == Qt::RightButton))
                Reset();
        }
    } else if (watched == txtQuantity && e->type() == QEvent::KeyPress) {
        // A refused key ends here and never reaches the box; this is what keeps the quantity to
        // digits while typing.
        return RefusedKey(watched, static_cast<QKeyEvent*>(e), QStringLiteral("0123456789"));
    }
    return QWidget::eventFilter(watched, e);
}

// Clears only these seven boxes, the action and market options, the times and the dates. Firm,
// office, MMID and the other kept criteria stay, except the order type, which is both cleared here
// and kept: closing after a reset stores it empty.
void frmTrade::Reset() {
    for (QLineEdit* box :
         {txtTrader, txtSymbol, txtQuantity, txtPrice, txtUnderlyer, txtOrderType, txtTIF})
        box->clear();
    SetDefaultChoices();
    // Both dates are set whatever the rights say, unlike at load.
    ShowDates(true, true);
}

void frmTrade::SetDefaultChoices() {
    // Checking one option unchecks the others of its frame, so nothing else has to be cleared.
    optActionAll->setChecked(true);
    optMarketAll->setChecked(true);
    cmbStartTime->setEditText(kDefaultStartTime);
    cmbEndTime->setEditText(kDefaultEndTime);
}

// The one list that both PutBackCriteria and KeepCriteria go by, so what is stored is also read
// back. Values are stored under the object names; renaming a control loses its kept value.
QList<QWidget*> frmTrade::KeptCriteria() const {
    return {cmbFirm,          cmbOffice, txtMMID,        txtRUXA,      txtRepCode,
            txtParentAccount, txtTKID,   txtAccountType, cmbSolicited, txtLiquidityIndicator,
            txtOrderType};
}

void frmTrade::PutBackCriteria() {
    // The section depends on the administrator, so people who share a machine account keep
    // separate criteria.
    const QString section = AdministratorSection(session_.sAdminUser, QStringLiteral("Reports"));
    for (QWidget* control : KeptCriteria()) {
        // A value that was never stored reads as empty and empties the box, including any choice
        // made before.
        const QString value = ReadUserSetting(section, control->objectName(), QString());
        if (auto* box = qobject_cast<QLineEdit*>(control))
            box->setText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(value);
    }
    // Set last: from here on the boxes hold real values, and KeepCriteria may overwrite what is
    // stored.
    criteriaPutBack_ = true;
}

void frmTrade::KeepCriteria() {
    if (!criteriaPutBack_)
        return; // closed before its load ended: what is kept stays
    QList<QPair<QString, QString>> values;
    for (QWidget* control : KeptCriteria()) {
        if (auto* box = qobject_cast<QLineEdit*>(control))
            values.append({control->objectName(), box->text()});
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            values.append({control->objectName(), combo->currentText()});
    }
    WriteUserSettings(AdministratorSection(session_.sAdminUser, QStringLiteral("Reports")), values);
}

void frmTrade::closeEvent(QCloseEvent* e) {
    // Kept here and not in the destructor, so the criteria are stored as soon as the window
    // closes, even if the object lives on.
    KeepCriteria();
    mPerms.reset();
    // Rights left over from the load are dropped, so a window that is activated again reads them
    // anew.
    loadRights_.reset();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- criteria

ReportCriteria frmTrade::Criteria() const {
    ReportCriteria c;
    c.startDate = startDate->selectedDate();
    c.endDate = endDate->selectedDate();
    c.cmbStartTime = cmbStartTime->currentText();
    c.cmbEndTime = cmbEndTime->currentText();
    c.txtTrader = txtTrader->text();
    c.txtSymbol = txtSymbol->text();
    c.txtQuantity = txtQuantity->text();
    c.txtPrice = txtPrice->text();
    c.txtMMID = txtMMID->text();
    c.txtRUXA = txtRUXA->text();
    c.txtRepCode = txtRepCode->text();
    c.txtParentAccount = txtParentAccount->text();
    c.txtTKID = txtTKID->text();
    c.txtAccountType = txtAccountType->text();
    c.cmbSolicited = cmbSolicited->currentText();
    c.cmbFirm = cmbFirm->currentText();
    c.cmbOffice = cmbOffice->currentText();
    c.cmbBuySell = cmbBuySell->currentText();
    c.txtLiquidityIndicator = txtLiquidityIndicator->text();
    c.txtUnderlyer = txtUnderlyer->text();
    c.txtOrderType = txtOrderType->text();
    c.txtTIF = txtTIF->text();
    c.cboMarkets = cboMarkets->text();
    // Carries the object name of the checked option, so code that reads the action compares with
    // names such as optBuy, not with captions.
    c.action = checkedName({optBuy, optSell, optShortSell, optActionAll, optActionAllSales,
                            optBuyToOpen, optBuyToClose, optSellToOpen, optSellToClose});
    c.marketOption =
        checkedName({optMarketAll, optSOES, optSNET, optISLD, optNONE, optNYSE, optINCA});
    return c;
}

// ---------------------------------------------------------------- launchers

// A launcher checks traders against the administrator's list: while it
// loads, the launch waits for it.
void frmTrade::Launch(const ReportLauncher& launcher) {
    // The criteria are read when the wait is over, not at the click, so what is changed meanwhile
    // counts.
    work_->afterTraderList(session_, {}, [this, &launcher] { LaunchNow(launcher); });
}

void frmTrade::LaunchNow(const ReportLauncher& launcher) {
    CallShowingError([&] {
        // Set before the criteria are checked and the form is opened. LaunchMode::None leaves the
        // session's mode as it was.
        if (launcher.mode != LaunchMode::None)
            CurrentReportMode(session_) = ModeFlags(launcher.mode);
        const ReportCriteria criteria = Criteria();
        // Reports one refusal at a time: the user corrects it and launches again, and no form has
        // been filled or opened by then.
        if (const auto refusal = FirstRefusal(session_, launcher, criteria)) {
            Refuse(*refusal);
            return;
        }
        // Done after the checks and before the report opens, so its form finds the commission
        // queries already filled. Launchers with any other fill skip this.
        if (launcher.fill == SlotFill::ProcedureForm)
            FillProcedureForm(CommissionQueries(session_), criteria.txtTrader, criteria.startDate,
                              criteria.endDate);
        else if (launcher.fill == SlotFill::TableForm)
            FillTableForm(CommissionQueries(session_), criteria.txtTrader, criteria.startDate,
                          criteria.endDate);
        OpenReport(launcher);
    });
}

void frmTrade::Refuse(const FieldRefusal<CriteriaField>& refusal) {
    ShowRefusal(refusal);
    const CriteriaField field = refusal.field;
    // A refused end time is put right instead of pointed at: it takes over the start time, so with
    // a start of 9:00 AM the end box then reads 9:00 AM.
    if (field == CriteriaField::EndTime)
        cmbEndTime->setEditText(cmbStartTime->currentText());
    else if (QWidget* box = CriteriaBox(field))
        box->setFocus();
}

// Names the control to which the focus goes after a refusal, or null where there is none; Refuse
// checks for that.
QWidget* frmTrade::CriteriaBox(CriteriaField field) const {
    const auto named = [this](const char* name) {
        return findChild<QWidget*>(QString::fromLatin1(name));
    };
    switch (field) {
    case CriteriaField::RepCode:
        return named("txtRepCode");
    case CriteriaField::Ruxa:
        return named("txtRUXA");
    case CriteriaField::Firm:
        return named("cmbFirm");
    case CriteriaField::OrderType:
        return named("txtOrderType");
    case CriteriaField::LiquidityIndicator:
        return named("txtLiquidityIndicator");
    case CriteriaField::Trader:
        return named("txtTrader");
    case CriteriaField::Symbol:
        return named("txtSymbol");
    case CriteriaField::Mmid:
        return named("txtMMID");
    case CriteriaField::Market:
        return named("cboMarkets");
    case CriteriaField::ParentAccount:
        return named("txtParentAccount");
    case CriteriaField::Solicited:
        return named("cmbSolicited");
    case CriteriaField::Underlyer:
        return named("txtUnderlyer");
    case CriteriaField::Tkid:
        return named("txtTKID");
    case CriteriaField::Tif:
        return named("txtTIF");
    case CriteriaField::None:
    // Has no box here because Refuse deals with the end time before it asks.
    case CriteriaField::EndTime:
        break;
    }
    return nullptr;
}

void frmTrade::OpenReport(const ReportLauncher& launcher) {
    // Asked first, so a launcher whose form is not registered gives a message instead of an
    // attempt to open it.
    if (!forms::IsRegistered(session_, launcher.form)) {
        MsgBox(ReportNotAvailableText(launcher.report), vbInformation);
        return;
    }
    switch (launcher.opening) {
    case Opening::NewModeless:
        forms::Open(session_, launcher.form, forms::Mode::NewModeless);
        break;
    case Opening::SharedModeless:
        forms::Open(session_, launcher.form, forms::Mode::Single);
        break;
    case Opening::SharedModal:
        forms::Open(session_, launcher.form, forms::Mode::SingleModal);
        break;
    }
}

} // namespace qb
