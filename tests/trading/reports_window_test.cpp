// The Reports window: what it shows, its rights at every activation, its key
// filters, Reset, and how readers reach its criteria.
#include "ReportsFixture.h"
#include "qb/CriteriaReader.h"
#include "qb/Forms.h"
#include "qb/SimpleCombo.h"
#include "qb/cRegistry.h"
#include "qbtest/NextRun.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qb;

namespace {

// The expected label text is built with the default locale's short format, so the comparisons do
// not depend on one country's way of writing dates.
QString shortDate(QDate day) {
    return QLocale().toString(day, QLocale::ShortFormat);
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The control's own Enabled setting (a control inside a disabled frame keeps its own).
bool enabledByRight(const frmTrade& window, const QString& name) {
    // The search is for QObject because the names cover widgets, menus and menu items, and a
    // QAction is not a widget.
    const QObject* control = window.findChild<QObject*>(name);
    if (!control) {
        // ADD_FAILURE records the failure without ending the test, so a missing control is
        // reported and then counts as disabled.
        ADD_FAILURE() << "no control " << name.toStdString();
        return false;
    }
    // This case must come before the widget case at the end, since a QMenu is a QWidget too.
    // Whether the menu can be opened from its bar is decided by its menuAction.
    if (const auto* menu = qobject_cast<const QMenu*>(control))
        return menu->menuAction()->isEnabled();
    if (const auto* item = qobject_cast<const QAction*>(control))
        return item->isEnabled();
    // What is neither a menu nor an action is taken to be a widget, and the cast does not check
    // it. Qt sets WA_ForceDisabled when the widget itself is disabled, whereas isEnabled() would
    // also be false because of a disabled parent.
    return !static_cast<const QWidget*>(control)->testAttribute(Qt::WA_ForceDisabled);
}

// The result is sorted, so a list to compare with it must be sorted as well; the order of the
// names passed in does not matter.
QStringList enabledOf(const frmTrade& window, const QStringList& names) {
    QStringList enabled;
    for (const QString& name : names)
        if (enabledByRight(window, name))
            enabled.append(name);
    enabled.sort();
    return enabled;
}

// Taking the list by value lets a constant such as kAlwaysAllowed be passed and leaves the
// caller's list as it was.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// These controls are enabled with no right granted at all. The rights test starts from this list
// and adds what each grant brings, so a control put on the fixed allow list has to be added here
// too.
const QStringList kAlwaysAllowed = {"cmbFirm",
                                    "cmbSolicited",
                                    "lblAccountType",
                                    "lblFirm",
                                    "lblLiquidityIndicator",
                                    "lblParentAccount",
                                    "lblRepCode",
                                    "lblSolicited",
                                    "lblTKID",
                                    "optActionAllSales",
                                    "optBuyToClose",
                                    "optBuyToOpen",
                                    "optSellToClose",
                                    "optSellToOpen",
                                    "txtAccountType",
                                    "txtLiquidityIndicator",
                                    "txtParentAccount",
                                    "txtRepCode",
                                    "txtTKID"};

} // namespace

TEST_F(ReportsTest, FirstShowingWithEveryRight) {
    // Rights are granted before the window opens because the load reads them and the first
    // activation applies them; a later grant would show only at the next activation.
    grantAll();
    frmTrade& window = open();
    const QDate today = QDate::currentDate();

    EXPECT_EQ(window.windowTitle(), "Reports");
    EXPECT_EQ(window.startDate->selectedDate(), today);
    // The default period runs from today to tomorrow, so the end lies one day ahead of the start.
    EXPECT_EQ(window.endDate->selectedDate(), today.addDays(1));
    EXPECT_EQ(window.lblStartDate->text(), "Start Date: " + shortDate(today));
    EXPECT_EQ(window.lblEndDate->text(), "End Date: " + shortDate(today.addDays(1)));
    EXPECT_EQ(window.cmbStartTime->currentText(), "3:00 AM");
    EXPECT_EQ(window.cmbEndTime->currentText(), "8:00 PM");
    const QStringList hours = {"3:00 AM", "4:00 AM",  "5:00 AM",  "6:00 AM",  "7:00 AM", "8:00 AM",
                               "9:00 AM", "10:00 AM", "11:00 AM", "12:00 PM", "1:00 PM", "2:00 PM",
                               "3:00 PM", "4:00 PM",  "5:00 PM",  "6:00 PM",  "7:00 PM", "8:00 PM"};
    EXPECT_EQ(itemsOf(window.cmbStartTime), hours);
    EXPECT_EQ(itemsOf(window.cmbEndTime), hours);
    EXPECT_EQ(window.cmbBuySell->currentText(), "All");
    EXPECT_FALSE(window.cmbBuySell->isEditable());
    EXPECT_EQ(window.cboMarkets->text(), "All Markets");
    // The market list is not a QComboBox, so itemsOf cannot read it and its items are gathered
    // here.
    QStringList markets;
    for (int i = 0; i < window.cboMarkets->count(); ++i)
        markets.append(window.cboMarkets->itemText(i));
    EXPECT_EQ(markets, QStringList({"All Markets", "ARCA", "BATS", "CITI", "EDGA", "EDGX", "FLOW",
                                    "GBEX", "INCA", "JEFF", "NITE", "NONE", "OESX", "SIZE"}));
    EXPECT_TRUE(window.optActionAll->isChecked());
    EXPECT_TRUE(window.optMarketAll->isChecked());
    EXPECT_EQ(itemsOf(window.cmbOffice), QStringList({"Chicago", "New York"}));
    EXPECT_EQ(itemsOf(window.cmbFirm), QStringList({"KSTR", "QBTR"}));
    EXPECT_EQ(itemsOf(window.cmbSolicited), QStringList({"", "Solicited", "Unsolicited"}));
    // These boxes show no text although the office and firm lists have no empty item: filling them
    // must not select the first entry.
    for (QComboBox* box : {window.cmbOffice, window.cmbFirm, window.cmbSolicited})
        EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
    // The name pattern picks only the window's own text boxes and leaves out the line edits that
    // Qt creates inside other controls.
    for (QLineEdit* box : window.findChildren<QLineEdit*>(QRegularExpression("^txt")))
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    const std::pair<QLineEdit*, int> limits[] = {
        {window.txtTrader, 8},     {window.txtSymbol, 27},       {window.txtQuantity, 7},
        {window.txtPrice, 12},     {window.txtMMID, 4},          {window.txtRepCode, 4},
        {window.txtTKID, 8},       {window.txtParentAccount, 8}, {window.txtLiquidityIndicator, 8},
        {window.txtUnderlyer, 35}, {window.txtTIF, 35}};
    for (const auto& [box, limit] : limits)
        EXPECT_EQ(box->maxLength(), limit) << box->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), window.txtTrader);

    // Each control is checked twice. The first check looks at its own setting, the second at the
    // effective state, which would also be false inside a disabled frame. For a menu item the
    // widget search finds nothing, so only the first check applies.
    for (const QString& name : controlNames(window)) {
        EXPECT_TRUE(enabledByRight(window, name)) << name.toStdString();
        auto* control = window.findChild<QWidget*>(name);
        if (control && !qobject_cast<QMenu*>(control)) {
            EXPECT_TRUE(control->isEnabled()) << name.toStdString();
        }
    }
}

TEST_F(ReportsTest, ThePrivilegeHoldsEveryControlOfTheWindow) {
    grantAll();
    frmTrade& window = open();
    // The names stored for the privilege are compared with the names in the window as whole lists.
    // A control without a row fails the test, and so does a row without a control, so adding or
    // renaming a control also means changing the stored objects.
    ado::Recordset rs = cn().execute(
        "select o.ObjectName from UA2_Object o join UA2_PrivilegeObject p on p.ObjectID = "
        "o.ObjectID where p.Privilege = 'Trades and Reports' and o.FormName = 'frmTrade'");
    QStringList granted;
    for (; !rs.eof(); rs.moveNext())
        granted.append(rs.field("ObjectName").text());
    // The query sets no order, so the names are sorted before the comparison.
    granted.sort();
    EXPECT_EQ(granted, controlNames(window));
}

TEST_F(ReportsTest, MenusReportButtonsAndHiddenFramesAreInTheirPlaces) {
    grantAll();
    frmTrade& window = open();
    // Name, caption and shortcut are joined into one string so that a single comparison covers all
    // three and the order of the items. An item without a shortcut ends in "|", as in
    // "mnuLiquidity=Liquidity|".
    auto captions = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->objectName() + "=" + action->text() + "|" +
                         action->shortcut().toString());
        return texts;
    };
    EXPECT_EQ(window.mnuTrader->title(), "&Trader");
    EXPECT_EQ(window.mnuViolations->title(), "&Violations");
    EXPECT_EQ(window.mnuFutures->title(), "&Futures");
    EXPECT_EQ(captions(window.mnuTrader),
              QStringList({"mnuTrades=Trades|F1", "mnuAwayTrades=Away Trades|F6",
                           "mnuOrders=Tickets|F2", "mnuPending=Pending Orders|F3", "mnuPL=P && L|",
                           "mnuGrossPL=Gross P && L|", "mnuCommissions=Commissions|F4",
                           "mnuLiquidity=Liquidity|", "mnuAggLiquidity=Aggregated Liquidity|F5",
                           "mnuOvernightStock=Overnight Positions by Stock|",
                           "mnuOvernightTrader=Overnight Positions by Trader|",
                           "mnuClearing=Clearing|"}));
    EXPECT_EQ(captions(window.mnuViolations),
              QStringList({"mnuOneShare=One Share|", "mnuHalted=Halted|", "mnuMargin=Margin Calls|",
                           "mnuErrViolateOpen=Errors/Violations Open Positions|",
                           "mnuOvernight=Overnight Shorts|"}));
    EXPECT_EQ(captions(window.mnuFutures), QStringList({"mnuFutCharges=Charges|"}));

    // The report buttons in sight, two rows of five above Reset and Close.
    const QRect client = window.rect();
    // The order matters: the loop below takes the first five as the upper row and the rest as the
    // lower one, with cmdTrade and cmdGross leading them.
    const QList<QPushButton*> reports = {
        window.cmdTrade,     window.cmdTicket, window.cmdPendingOrders, window.cmdLiquidity,
        window.cmdPNL,       window.cmdGross,  window.cmdCommission,    window.cmdShortPulls,
        window.cmdOvernight, window.cmdHalted};
    // A widget's geometry is relative to its parent, so positions are mapped to the window before
    // buttons from different containers are compared.
    const auto place = [&window](const QWidget* control) {
        return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
    };
    for (int i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(reports[i]->text().toStdString());
        EXPECT_TRUE(client.contains(place(reports[i])));
        EXPECT_TRUE(reports[i]->isVisible() && reports[i]->isEnabled());
        EXPECT_LT(place(reports[i]).bottom(), place(window.cmdReset).top());
        EXPECT_GT(place(reports[i]).top(), place(window.txtTrader).bottom());
        // Each button is compared with the leader of its row: indexes 0 to 4 with cmdTrade, 5 to 9
        // with cmdGross.
        EXPECT_EQ(place(reports[i]).top(), place(reports[i < 5 ? 0 : 5]).top());
    }
    EXPECT_LT(place(window.cmdTrade).left(), place(window.cmdTicket).left());
    EXPECT_LT(place(window.cmdTrade).bottom(), place(window.cmdGross).top());
    // The single ampersand that marks the Alt letter is removed, so the check holds wherever the
    // letter is marked. In the next caption the doubled ampersand is Qt's way of showing a literal
    // one.
    EXPECT_EQ(QString(window.cmdTrade->text()).remove('&'), "Trades  F1");
    EXPECT_TRUE(window.cmdPNL->text().startsWith("P&&L F")) << window.cmdPNL->text().toStdString();
    // These frames are out of sight only because they lie beyond the right edge. They stay visible
    // and enabled as far as Qt is concerned, so isVisible() does not tell whether the user can see
    // them.
    for (QGroupBox* frame : {window.Frame2, window.Frame3}) {
        EXPECT_GE(frame->geometry().left(), client.right()) << frame->title().toStdString();
        EXPECT_TRUE(frame->isVisible() && frame->isEnabled());
    }
    EXPECT_EQ(window.Frame3->title(), "DATABASE TYPE");
    EXPECT_TRUE(window.Frame1->geometry().intersects(client));
}

TEST_F(ReportsTest, TabReachesTheReportButtonsAndNothingOutOfSightAndTheKeysBelongToTheMenu) {
    grantAll();
    frmTrade& window = open();
    window.txtTrader->setText("ALICE");
    // One round of the Tab chain: every stop lies in the window.
    window.txtTrader->setFocus();
    // The loop records the focused control before each Tab and ends when the focus is back on
    // txtTrader. The limit of 200 stops it if the chain never returns there.
    QList<QWidget*> chain;
    do {
        chain.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != window.txtTrader && chain.size() < 200);
    for (QWidget* stop : chain)
        EXPECT_TRUE(window.rect().contains(QRect(stop->mapTo(&window, QPoint(0, 0)), stop->size())))
            << stop->objectName().toStdString();
    EXPECT_TRUE(chain.contains(window.cmdHalted));
    // In a group of radio buttons Tab stops at the checked one. optMarketAll is checked when the
    // window opens, so it would be the stop if its group were still in the chain.
    EXPECT_FALSE(chain.contains(window.optMarketAll));
    // The button is reached by Tab alone and then pressed with Space, which shows that the report
    // can be opened without a mouse.
    for (int presses = 0; presses < 200 && QApplication::focusWidget() != window.cmdPNL; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window.cmdPNL);
    QTest::keyClick(window.cmdPNL, Qt::Key_Space);
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].form, "frmPNL");

    // F5 is the Aggregated Liquidity item's, not the P&L button's.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_EQ(loads().size(), 2u);
    EXPECT_EQ(loads()[1].form, "frmECNVolume");
}

TEST_F(ReportsTest, AltWithALetterOpensItsMenuOrNothingAndEnterListsTheTrades) {
    grantAll();
    frmTrade& window = open();
    window.txtTrader->setFocus();
    // The lower-case letters arrive as capitals. The later check for exactly "ALICE" therefore
    // also proves that neither Alt+T nor Alt+Q typed a letter into the box.
    QTest::keyClicks(window.txtTrader, "alice");
    QTest::keyClick(window.txtTrader, Qt::Key_T, Qt::AltModifier);
    // No open popup gives a null pointer. The check below reports that and goes on, so the Escape
    // key is sent only when a menu is there to close.
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(shown, window.mnuTrader);
    if (shown)
        QTest::keyClick(shown, Qt::Key_Escape);
    QTest::keyClick(window.txtTrader, Qt::Key_Q, Qt::AltModifier); // no control's letter
    EXPECT_EQ(window.txtTrader->text(), "ALICE");

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.txtTrader->setFocus();
    // Return in a criterion box opens the trade list directly, and no message box may appear on
    // the way.
    QTest::keyClick(window.txtTrader, Qt::Key_Return);
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].form, "frmTradeList");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ReportsTest, WithoutTheDateRightsTheCalendarsKeepTheirDesignDateUntilReset) {
    grantAll();
    // With these two rights missing, the load leaves the calendars at 4 March 2004 and the
    // captions without a date.
    revoke({"startDate", "endDate"});
    frmTrade& window = open();
    EXPECT_EQ(window.startDate->selectedDate(), QDate(2004, 3, 4));
    EXPECT_EQ(window.endDate->selectedDate(), QDate(2004, 3, 4));
    EXPECT_EQ(window.lblStartDate->text(), "Start Date:");
    EXPECT_EQ(window.lblEndDate->text(), "End Date:");
    EXPECT_FALSE(window.startDate->isEnabled());

    // Reset sets both dates and their captions although the calendars stay disabled: the missing
    // right keeps the user from changing them, not the window's own code.
    QTest::mouseClick(window.cmdReset, Qt::LeftButton);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window.startDate->selectedDate(), today);
    EXPECT_EQ(window.endDate->selectedDate(), today.addDays(1));
    EXPECT_EQ(window.lblStartDate->text(), "Start Date: " + shortDate(today));
    EXPECT_EQ(window.lblEndDate->text(), "End Date: " + shortDate(today.addDays(1)));
    EXPECT_FALSE(window.startDate->isEnabled());
}

TEST_F(ReportsTest, RightsApplyAtEveryActivationWithTheFixedAllowListAndTheFollowRules) {
    // Logging starts before the window opens so that the read made by the load is counted as well.
    db().logCalls("UA2_Perm_GetObjectPermissions");
    // The log holds the arguments of each call, and the filter keeps only those with frmTrade
    // between commas. Permission reads for other forms therefore do not disturb the counts.
    const auto windowReads = [this] {
        return db().calls("UA2_Perm_GetObjectPermissions").filter(",frmTrade,").size();
    };
    frmTrade& window = open();
    const QStringList all = controlNames(window);
    EXPECT_EQ(enabledOf(window, all), sorted(kAlwaysAllowed)) << "no right at all";
    // A disabled box cannot take the focus, so without a right to txtTrader the focus must be
    // elsewhere.
    EXPECT_NE(QApplication::focusWidget(), window.txtTrader);
    EXPECT_EQ(windowReads(), 1); // the load's, used by the activation that showed it

    // Granted now, applied at the next activation.
    grant({"mnuTrades", "mnuViolations", "txtTrader", "txtSymbol"});
    EXPECT_FALSE(enabledByRight(window, "txtSymbol"));
    activateAgain();
    QStringList expected = kAlwaysAllowed;
    expected << "lblOnBehalfOf"
             << "mnuAwayTrades"
             << "mnuErrViolateOpen"
             << "mnuTrades"
             << "mnuViolations"
             << "txtRUXA"
             << "txtSymbol"
             << "txtTrader";
    EXPECT_EQ(enabledOf(window, all), sorted(expected));
    EXPECT_EQ(QApplication::focusWidget(), window.txtTrader);
    // The second activation made its own read, which is how the new grants became visible without
    // reopening the window.
    EXPECT_EQ(windowReads(), 2);

    // Away Trades follows Trades, whatever its own right says.
    revoke({"mnuTrades", "txtSymbol"});
    grant({"mnuAwayTrades", "mnuErrViolateOpen"});
    activateAgain();
    EXPECT_FALSE(enabledByRight(window, "mnuAwayTrades"));
    EXPECT_FALSE(enabledByRight(window, "txtSymbol"));
    EXPECT_TRUE(enabledByRight(window, "mnuErrViolateOpen"));
}

TEST_F(ReportsTest, KeyFiltersTypeCapitalsAndTheQuantityBoxTakesDigitsOnly) {
    grantAll();
    frmTrade& window = open();
    // Keys are sent one by one because the capitals come from the filter on typing; setText would
    // not send any key through it.
    for (QLineEdit* box :
         {window.txtTrader, window.txtSymbol, window.txtRUXA, window.txtLiquidityIndicator,
          window.txtUnderlyer, window.txtOrderType, window.txtTIF}) {
        box->setFocus();
        QTest::keyClicks(box, "ibm");
        EXPECT_EQ(box->text(), "IBM") << box->objectName().toStdString();
    }
    // The price box has no such filter: letters stay as typed and are accepted, and only the later
    // reading of the criteria makes a number of them.
    window.txtPrice->setFocus();
    QTest::keyClicks(window.txtPrice, "ab.5");
    EXPECT_EQ(window.txtPrice->text(), "ab.5");

    window.txtQuantity->setFocus();
    // The point is refused with one beep and the digits around it are kept, so "1.5" leaves "15".
    QTest::keyClicks(window.txtQuantity, "1.5");
    EXPECT_EQ(window.txtQuantity->text(), "15");
    EXPECT_EQ(dialogs.beeps(), 1);
    // Backspace is no digit but must pass the filter, or a wrong quantity could not be corrected.
    QTest::keyClick(window.txtQuantity, Qt::Key_Backspace);
    EXPECT_EQ(window.txtQuantity->text(), "1");
    QTest::keyClicks(window.txtQuantity, "x ");
    EXPECT_EQ(window.txtQuantity->text(), "1");
    // The count is a running total: one beep for the point and one each for the letter and the
    // space.
    EXPECT_EQ(dialogs.beeps(), 3);

    // The market list ignores Delete; Backspace edits.
    QLineEdit* market = window.cboMarkets->edit();
    market->setFocus();
    // With the cursor before the first letter, Delete would remove the "A" if it were not ignored.
    market->setCursorPosition(0);
    QTest::keyClick(market, Qt::Key_Delete);
    EXPECT_EQ(window.cboMarkets->text(), "All Markets");
    market->end(false);
    QTest::keyClick(market, Qt::Key_Backspace);
    EXPECT_EQ(window.cboMarkets->text(), "All Market");
    // The edited text "All Market" matches no entry, so the list is set back to its first row;
    // Down then moves to the second, which is ARCA.
    window.cboMarkets->list()->setCurrentRow(0);
    QTest::keyClick(market, Qt::Key_Down);
    EXPECT_EQ(window.cboMarkets->text(), "ARCA");
}

TEST_F(ReportsTest, AnEmptyFirmListFromTheDatabaseKeepsTheSettingsCodes) {
    // The stored text is split at "|", the parts are trimmed and empty ones are dropped: "ZZTR|
    // ABCD ||NITE" gives three codes, in the order written.
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "ReportFirmCodes", "ZZTR| ABCD ||NITE");
    // With no valid row left the read succeeds but returns nothing. That is a different case from
    // the failed read in the next test, and no message box is expected here.
    db().exec("update tblMPID set Valid = false");
    grantAll();
    frmTrade& window = open();
    EXPECT_EQ(itemsOf(window.cmbFirm), QStringList({"ZZTR", "ABCD", "NITE"}));
    EXPECT_EQ(window.cmbFirm->currentText(), "");
}

TEST_F(ReportsTest, AFirmListThatCannotBeReadIsToldAndTheRestLoads) {
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "ReportFirmCodes", "ZZTR");
    // Renaming the function makes the call itself fail, so the window has to report an error and
    // not just an empty list.
    db().exec("alter function UA_GetValidMPIDList() rename to UA_GetValidMPIDList_gone");
    grantAll();
    // The answer is set up before the window opens, because the error box appears while it loads.
    dialogs.answer();
    frmTrade& window = open();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(itemsOf(window.cmbFirm), QStringList({"ZZTR"}));
    // The remaining checks cover parts that do not depend on the firm list; a failed read must not
    // cut the load short.
    EXPECT_EQ(window.cboMarkets->text(), "All Markets");
    EXPECT_EQ(window.cmbEndTime->currentText(), "8:00 PM");
    EXPECT_EQ(window.startDate->selectedDate(), QDate::currentDate());
}

TEST_F(ReportsTest, ResetOnMouseUpEmptiesExactlyItsBoxesAndTheKeyboardDoesNothing) {
    grantAll();
    frmTrade& window = open();
    // Every control gets a value that differs from its default, so what Reset changes can be told
    // from what it leaves. It is a lambda because each round of the test needs the same start.
    auto fill = [&] {
        for (QLineEdit* box : window.findChildren<QLineEdit*>(QRegularExpression("^txt")))
            box->setText("7");
        for (QComboBox* box : {window.cmbSolicited, window.cmbFirm, window.cmbOffice})
            box->setEditText("X");
        window.cmbBuySell->setCurrentText("Options");
        window.cboMarkets->setText("ARCA");
        window.optSell->setChecked(true);
        window.optNYSE->setChecked(true);
        window.cmbStartTime->setEditText("9:00 AM");
        window.cmbEndTime->setEditText("10:00 AM");
        window.startDate->setSelectedDate(QDate(2026, 1, 5));
        window.endDate->setSelectedDate(QDate(2026, 1, 9));
    };
    // The comma operator runs fill() first and then reads the criteria, so before holds the filled
    // state.
    const ReportCriteria before = (fill(), window.Criteria());

    // Alt+R and Space press the button, but only a mouse button resets.
    QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
    window.cmdReset->setFocus();
    QTest::keyClick(window.cmdReset, Qt::Key_Space);
    const ReportCriteria untouched = window.Criteria();
    // One text box, one date and one time stand for the rest: had the keyboard reset the window,
    // all three would have changed.
    EXPECT_EQ(untouched.txtTrader, before.txtTrader);
    EXPECT_EQ(untouched.startDate, before.startDate);
    EXPECT_EQ(untouched.cmbEndTime, before.cmbEndTime);

    // The left and the right button must both reset. The window is filled again in each round, or
    // the second would pass on the work of the first.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        fill();
        QTest::mouseClick(window.cmdReset, button);
        const ReportCriteria after = window.Criteria();
        for (const QString& emptied :
             {after.txtTrader, after.txtSymbol, after.txtQuantity, after.txtPrice,
              after.txtUnderlyer, after.txtOrderType, after.txtTIF})
            EXPECT_EQ(emptied, "");
        // These boxes keep their "7". Reset covers a fixed set of boxes, so a new criterion has to
        // be placed in one of the two lists here.
        for (const QString& kept :
             {after.txtMMID, after.txtRUXA, after.txtRepCode, after.txtParentAccount, after.txtTKID,
              after.txtAccountType, after.txtLiquidityIndicator})
            EXPECT_EQ(kept, "7");
        EXPECT_EQ(after.cmbSolicited, "X");
        EXPECT_EQ(after.cmbFirm, "X");
        EXPECT_EQ(after.cmbOffice, "X");
        // The two lists keep their choice, while the two option groups checked next go back to
        // their "all" option.
        EXPECT_EQ(after.cmbBuySell, "Options");
        EXPECT_EQ(after.cboMarkets, "ARCA");
        EXPECT_EQ(after.action, "optActionAll");
        EXPECT_EQ(after.marketOption, "optMarketAll");
        EXPECT_EQ(after.cmbStartTime, "3:00 AM");
        EXPECT_EQ(after.cmbEndTime, "8:00 PM");
        EXPECT_EQ(after.startDate, QDate::currentDate());
        EXPECT_EQ(after.endDate, QDate::currentDate().addDays(1));
    }
}

TEST_F(ReportsTest, AReaderOfTheClosedWindowSeesTheDefaultsAndTheFlagsAndSlotsOutliveIt) {
    grantAll();
    // Read while not loaded: the window loads hidden.
    ASSERT_EQ(forms::Find(qbtest::TestSession(), "frmTrade"), nullptr);
    ReportCriteria criteria;
    // The criteria come through a callback, since the closed window has to be loaded first.
    // criteria holds its default values until the wait below has finished.
    WhenReportCriteria(qbtest::TestSession(), &other_,
                       [&criteria](const ReportCriteria& read) { criteria = read; });
    ASSERT_TRUE(qbtest::WaitForOperations());
    auto* hidden = qobject_cast<frmTrade*>(forms::Find(qbtest::TestSession(), "frmTrade"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(criteria.txtTrader, "");
    EXPECT_EQ(criteria.startDate, QDate::currentDate());
    EXPECT_EQ(criteria.cmbStartTime, "3:00 AM");
    EXPECT_EQ(criteria.cboMarkets, "All Markets");
    EXPECT_EQ(criteria.action, "optActionAll");
    EXPECT_EQ(criteria.marketOption, "optMarketAll");

    // The Reports button shows that instance; it does not load again.
    hidden->txtSymbol->setText("IBM");
    frmTrade& window = open();
    EXPECT_EQ(&window, hidden);
    EXPECT_EQ(ReadReportCriteria(qbtest::TestSession()).txtSymbol, "IBM");

    // The commission report is started with this trader. The box is emptied afterwards so that the
    // stored query and the live criteria differ.
    window.txtTrader->setText("ALICE");
    launch("mnuCommissions");
    ASSERT_EQ(loads().size(), 1u);
    window.txtTrader->clear();
    window.txtSymbol->clear();
    // The refusal of mnuOrders shows a message box, so its answer must be ready before the launch.
    dialogs.answer();
    launch("mnuOrders"); // refused: no criterion
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    QTest::mouseClick(window.cmdExit, Qt::LeftButton);
    // Pending deletions are carried out here; the check that the window is gone depends on it.
    flushDeletes();
    EXPECT_EQ(forms::Find(qbtest::TestSession(), "frmTrade"), nullptr);

    // The mode is Tickets although that report was refused: launching sets the mode even when no
    // report opens.
    EXPECT_EQ(CurrentReportMode(qbtest::TestSession()), ReportMode::Tickets());
    // The query keeps the trader it was built with, and it outlives both the emptied box and the
    // closed window.
    EXPECT_EQ(CommissionQueries(qbtest::TestSession()).mSQL2.trader(), "ALICE");
    // The open report reads the criteria again: the trader box is empty now.
    EXPECT_EQ(ReadReportCriteria(qbtest::TestSession()).txtTrader, "");
    EXPECT_TRUE(loads()[0].window->isVisible());
}

TEST_F(ReportsTest, TheCriteriaLoadingLeavesOpenAreKeptForTheNextOpeningAndTheNextRun) {
    grantAll();
    frmTrade& window = open();
    QTest::keyClicks(window.txtTrader, "alice");
    QTest::keyClicks(window.txtSymbol, "ibm");
    QTest::keyClicks(window.cmbFirm->lineEdit(), "QBTR");
    QTest::keyClicks(window.txtMMID, "NITE");
    QTest::keyClicks(window.txtRepCode, "A01");
    // The key filter turns this into a capital, which is why "R" is expected further down.
    QTest::keyClicks(window.txtLiquidityIndicator, "r");
    window.cmbSolicited->setCurrentText("Unsolicited");
    QTest::mouseClick(window.cmdExit, Qt::LeftButton);
    flushDeletes();

    // The lambda opens the window, checks it and closes it again, so each call starts from a
    // closed window and tests a fresh load.
    const auto expectKept = [this] {
        frmTrade& again = open();
        const ReportCriteria kept = again.Criteria();
        EXPECT_EQ(kept.cmbFirm, "QBTR");
        EXPECT_EQ(kept.txtMMID, "NITE");
        EXPECT_EQ(kept.txtRepCode, "A01");
        EXPECT_EQ(kept.txtLiquidityIndicator, "R");
        EXPECT_EQ(kept.cmbSolicited, "Unsolicited");
        // Loading empties these and sets the period anew.
        EXPECT_EQ(kept.txtTrader, "");
        EXPECT_EQ(kept.txtSymbol, "");
        EXPECT_EQ(kept.startDate, QDate::currentDate());
        QTest::mouseClick(again.cmdExit, Qt::LeftButton);
        flushDeletes();
    };
    expectKept();
    // The object stays alive until the end of the test, so the second expectKept() and the check
    // for the other administrator both run under it.
    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    expectKept();

    // Another administrator at this workstation starts with his own.
    qbtest::TestSession().sAdminUser = "OTHER";
    EXPECT_EQ(open().Criteria().cmbFirm, "");
}

// Tab reads the window as it is written: the dates and times at the top, each
// column of criteria top to bottom, the action and the market, then the
// buttons. Each criterion's caption has an Alt letter of its own that takes
// the focus to its box, and Alt+R is the window's own Reset.
TEST_F(ReportsTest, TabGoesInReadingOrderAndEachCaptionHasItsAltLetter) {
    grantAll();
    frmTrade& window = open();
    window.txtTrader->setFocus();
    QStringList chain;
    do {
        QWidget* at = QApplication::focusWidget();
        // A part of a control by the control's name, an option by its frame's.
        QWidget* named = qobject_cast<QRadioButton*>(at) ? at->parentWidget() : at;
        // The focus can sit on an inner part that has no name or one starting with "qt_", as in a
        // calendar. Climbing to the first named parent gives the name of the control itself.
        while (named->objectName().isEmpty() || named->objectName().startsWith("qt_"))
            named = named->parentWidget();
        const QString name = named->objectName();
        // Several stops inside one control are recorded once, so the list can be compared with
        // plain control names.
        if (chain.isEmpty() || chain.last() != name)
            chain.append(name);
        QTest::keyClick(at, Qt::Key_Tab);
    } while (QApplication::focusWidget() != window.txtTrader && chain.size() < 200);
    const QStringList criteria = {"txtTrader",      "txtSymbol",        "txtQuantity",
                                  "txtPrice",       "txtMMID",          "txtRUXA",
                                  "txtRepCode",     "txtParentAccount", "txtTKID",
                                  "txtAccountType", "cmbSolicited",     "cmbFirm",
                                  "cmbOffice",      "cmbBuySell",       "txtLiquidityIndicator",
                                  "txtUnderlyer",   "txtOrderType",     "txtTIF"};
    ASSERT_GE(chain.size(), criteria.size());
    EXPECT_EQ(chain.mid(0, criteria.size()), criteria);
    const qsizetype action = chain.indexOf("Frame1");
    const qsizetype start = chain.indexOf("startDate");
    // indexOf gives -1 for a missing name, so this also fails if Frame1 is not in the chain at
    // all.
    EXPECT_GT(action, criteria.size() - 1);
    EXPECT_EQ(chain.indexOf("cboMarkets"), action + 1);
    EXPECT_LT(chain.indexOf("cmdTrade"), chain.indexOf("cmdReset"));
    EXPECT_EQ(chain.indexOf("cmdExit"), chain.indexOf("cmdReset") + 1);
    // Round the chain: the dates and times come right before the criteria.
    EXPECT_EQ(chain.mid(start),
              (QStringList{"startDate", "endDate", "cmbStartTime", "cmbEndTime"}));

    // The set collects the letters used so far, since two captions with the same Alt letter would
    // leave it unclear which box it should reach.
    QSet<QChar> keys;
    for (const char* name :
         {"lblTrader", "lblSymbol", "lblQuantity", "lblPrice", "lblMMID", "lblOnBehalfOf",
          "lblRepCode", "lblParentAccount", "lblTKID", "lblAccountType", "lblSolicited", "lblFirm",
          "lblOffice", "lblBuySell", "lblTIF", "lblStartTime"}) {
        SCOPED_TRACE(name);
        auto* caption = window.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(caption, nullptr);
        const QString text = caption->text();
        const qsizetype at = text.indexOf('&');
        // Without an ampersand the position is -1 and the letter read next would be the first of
        // the caption, so the test stops here.
        ASSERT_GE(at, 0) << text.toStdString();
        const QChar key = text.at(at + 1).toUpper();
        EXPECT_FALSE(keys.contains(key));
        EXPECT_FALSE(QStringLiteral("RCTVF").contains(key)); // Reset, Close and the menus'
        keys.insert(key);
        // The focus is put elsewhere first, so that finding it on the caption's box afterwards is
        // the work of the Alt key.
        window.cmdExit->setFocus();
        // Qt's letter keys follow one another like the letters themselves: for "S" the distance
        // from "A" is 18, and Key_A plus 18 is Key_S.
        QTest::keyClick(window.cmdExit, Qt::Key(Qt::Key_A + (key.unicode() - 'A')),
                        Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), caption->buddy());
    }

    // Alt+R presses this window's Reset (which empties nothing from the keyboard),
    // not the main window's Reports button.
    bool reset = false;
    // The press is caught by its signal because the criteria would show nothing: Reset from the
    // keyboard leaves them as they are.
    QObject::connect(window.cmdReset, &QPushButton::pressed, &window, [&reset] { reset = true; });
    window.txtTrader->setFocus();
    QTest::keyClick(window.txtTrader, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(reset);
    EXPECT_TRUE(window.isActiveWindow());
}
