// Each launcher of the Reports window against the criteria: the window it
// opens and how, or the box that refuses it; and the mode it leaves.
#include "ReportsFixture.h"
#include "qb/Forms.h"
#include "qb/ReportLaunchers.h"
#include "qb/SimpleCombo.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace qb;

namespace {

// What a launch may lead to. Refused is a message box and no window; New is a modeless window of
// its own; Shared is the form's single instance shown modeless; Modal is that single instance
// shown modally.
enum class Shows { Refused, New, Shared, Modal };

using Step = std::function<void(frmTrade&)>;

// One row of a dispatch table: a launcher, the criteria to set and the result. The texts are plain
// pointers, so a string built at run time has to outlive the call to run.
struct Case {
    const char* launcher;
    // Applied after the criteria are blanked, so it sets only what the case is about.
    Step step;
    Shows outcome;
    const char* opens = ""; // the window opened
    const char* text = "";  // the box of a refusal
    // Empty stands for the default title that run compares with.
    const char* title = "";
    // Zero means no icon. Some cases pass vbOKOnly here, which is zero as well.
    int icon = 0;
    // Empty skips the focus check.
    const char* focus = ""; // the control with the focus after the box
};

// The step keeps the pointer, not a copy of the text, so it is meant for literals; the same goes
// for the other step makers that take a const char*.
Step trader(const char* id) {
    return [=](frmTrade& w) { w.txtTrader->setText(id); };
}
// The pointer to member names the box without a window, so a case can be written before it is
// applied to one.
Step box(QLineEdit* frmTrade::*member, const char* text) {
    return [=](frmTrade& w) { (w.*member)->setText(text); };
}
Step firm(const char* code) {
    return [=](frmTrade& w) { w.cmbFirm->setEditText(code); };
}
// Both numbers are days of March 2026. The last may lie before the first, as in days(4, 1), to try
// a reversed range.
Step days(int first, int last) {
    return [=](frmTrade& w) {
        w.startDate->setSelectedDate(QDate(2026, 3, first));
        w.endDate->setSelectedDate(QDate(2026, 3, last));
    };
}
Step times(const char* start, const char* end) {
    return [=](frmTrade& w) {
        w.cmbStartTime->setEditText(start);
        w.cmbEndTime->setEditText(end);
    };
}
// Copies the steps into a vector, because the array behind an initializer list is gone once the
// full expression ends while the returned step lives on. The steps run in the order given, so a
// later one overrides an earlier one on the same control.
Step all(std::initializer_list<Step> steps) {
    std::vector<Step> list(steps);
    return [list](frmTrade& w) {
        for (const Step& step : list)
            step(w);
    };
}
// Leaves the criteria as blank() sets them: no trader or symbol, all markets, 3:00 AM to 8:00 PM.
const Step nothing = [](frmTrade&) {};

const char* const kTrades = "You must enter at least a 'trader id', 'RUXA id', 'rep code', "
                            "'parent account', 'symbol', 'Firm', 'MMID' or 'Underlyer'";
// Without 'MMID', which away trades do not accept as a filter, and with 'Firm' ahead of 'symbol';
// the boxes are compared word for word.
const char* const kAwayTrades = "You must enter at least a 'trader id', 'RUXA id', 'rep code', "
                                "'parent account', 'Firm', 'symbol' or 'Underlyer'";
// Orders add the GTC 'TIF' to what trades accept, and the same text serves for the Tickets and
// Pending menu items and the Tickets button.
const char* const kTickets = "You must enter at least a 'trader id', 'RUXA id', 'rep code', "
                             "'parent account', 'symbol', 'Firm', 'MMID', 'Underlyer' or GTC "
                             "'TIF'";
const char* const kUnknown = "Unknown or unpermissioned user";
const char* const kCompany = "Quellborne Trading";

Case opens(const char* launcher, Step step, Shows outcome, const char* form) {
    return {launcher, std::move(step), outcome, form};
}
// Leaves the opened window empty and takes the box instead. The defaults for icon and focus stand
// for a plain box after which the focus is not checked.
Case refused(const char* launcher, Step step, const char* text, const char* title, int icon = 0,
             const char* focus = "") {
    return {launcher, std::move(step), Shows::Refused, "", text, title, icon, focus};
}

const char* showsName(Shows outcome) {
    switch (outcome) {
    case Shows::Refused:
        return "refused";
    case Shows::New:
        return "new";
    case Shows::Shared:
        return "shared";
    case Shows::Modal:
        return "modal";
    }
    return "";
}

// Runs dispatch cases against one open Reports window. Each run resets the criteria, applies the
// case's step, launches, then compares the mode, the boxes and the showings with what the case
// expects.
class DispatchTest : public ReportsTest {
protected:
    // Every criterion back to what a first showing holds.
    void blank() {
        frmTrade& w = *window_;
        // Picks the boxes by the start of their object names, so a new box named this way is
        // cleared without being listed here.
        for (QLineEdit* box : w.findChildren<QLineEdit*>(QRegularExpression("^txt")))
            box->clear();
        for (QComboBox* box : {w.cmbSolicited, w.cmbFirm, w.cmbOffice})
            box->setEditText(QString());
        w.cboMarkets->setText("All Markets");
        w.cmbStartTime->setEditText("3:00 AM");
        w.cmbEndTime->setEditText("8:00 PM");
        w.startDate->setSelectedDate(QDate::currentDate());
        // One day after the start, so a case that sets no dates runs with a range one day apart.
        // That is short enough for a firm alone to pass on the Trades menu item.
        w.endDate->setSelectedDate(QDate::currentDate().addDays(1));
        w.optActionAll->setChecked(true);
        w.optMarketAll->setChecked(true);
    }

    void run(const Case& c) {
        const std::string label =
            std::string(c.launcher) + " " + showsName(c.outcome) + " " + c.opens + c.text;
        SCOPED_TRACE(label);
        blank();
        c.step(*window_);
        const std::vector<ReportLauncher>& launchers = ReportLaunchers();
        // The launcher's own table entry supplies the mode the launch should leave, so the cases
        // need not repeat it.
        const auto launcher =
            std::find_if(launchers.begin(), launchers.end(),
                         [&](const ReportLauncher& l) { return l.name == c.launcher; });
        ASSERT_NE(launcher, launchers.end());
        // Taken before the launch, because a launcher with LaunchMode::None must leave the mode of
        // the previous launch in place.
        const ReportMode modeBefore = CurrentReportMode(qbtest::TestSession());
        // Showings add up over the cases of a test, so only the growth from this count belongs to
        // the present launch.
        const size_t shown = shows().size();
        dialogs.clearRecords();
        if (c.outcome == Shows::Refused)
            dialogs.answer();
        launch(c.launcher);

        const ReportMode expectedMode =
            launcher->mode == LaunchMode::None ? modeBefore : ModeFlags(launcher->mode);
        // Checked ahead of the split by outcome, since a refused launch changes the mode just as a
        // successful one does.
        EXPECT_EQ(CurrentReportMode(qbtest::TestSession()), expectedMode) << "mode";
        if (c.outcome == Shows::Refused) {
            EXPECT_EQ(shows().size(), shown) << "a refused launch opened a window";
            // Exactly one box: a launch that fails two checks has to stop at the first. The
            // assertion also guards the index below.
            ASSERT_EQ(dialogs.boxes().size(), 1u);
            const test::RecordedBox& box = dialogs.boxes()[0];
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.title, *c.title ? QString(c.title) : QString("QuellborneAdmin"));
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.buttons(), vbOKOnly);
            if (*c.focus) {
                // The control itself, or its edit line.
                QWidget* focused = window_->focusWidget();
                // The focus may sit on an unnamed edit line inside a combo box, so the loop climbs
                // to the first ancestor with a name, such as cmbFirm.
                while (focused && focused->objectName().isEmpty())
                    focused = focused->parentWidget();
                ASSERT_NE(focused, nullptr);
                EXPECT_EQ(focused->objectName(), c.focus);
            }
            return;
        }
        EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.texts().join("|").toStdString();
        // Guards the call to back(), which would otherwise give the showing of an earlier case.
        ASSERT_EQ(shows().size(), shown + 1) << "no window opened";
        const ShownReport& report = shows().back();
        EXPECT_EQ(report.form, c.opens);
        EXPECT_EQ(report.modal, c.outcome == Shows::Modal);
        // Modal windows count as the shared instance too; only menu launches that make a new
        // window do not.
        EXPECT_EQ(report.single, c.outcome != Shows::New);
        flushDeletes();
    }
};

} // namespace

// Goes through the launchers with passing and failing criteria in one window. The rights are
// granted before it opens, so that its controls are enabled from the start and a refusal comes
// from the criteria.
TEST_F(DispatchTest, EachLauncherOpensItsWindowOrRefusesWithItsBox) {
    grantAll();
    open();
    using enum Shows;
    // These values fit the widths the launch checks, so a refusal in a case that uses them has
    // another cause, such as a criterion that the launcher does not count.
    auto repCode = box(&frmTrade::txtRepCode, "R1");
    auto parent = box(&frmTrade::txtParentAccount, "P100");
    auto mmid = box(&frmTrade::txtMMID, "NITE");
    auto tif = [](const char* text) { return box(&frmTrade::txtTIF, text); };
    auto orderType = box(&frmTrade::txtOrderType, "LMT");
    auto liquidity = box(&frmTrade::txtLiquidityIndicator, "R");
    auto symbol = [](const char* text) { return box(&frmTrade::txtSymbol, text); };
    auto market = [](const char* name) {
        return Step([=](frmTrade& w) { w.cboMarkets->setText(name); });
    };
    // For a firm alone on the menu, days(1, 2) is one day apart and opens, while three days apart
    // or a reversed range is refused; the button takes the three days. Cases that break two rules
    // pin the order of the checks: for away trades the missing filter is reported before the
    // times, and the times before the order type. With ZED and a liquidity text, Pending Orders
    // reports the user first but Tickets reports the liquidity first, so the order differs by
    // launcher.
    const Case cases[] = {
        // A firm alone, by the days between start and end.
        opens("mnuTrades", firm("QBTR"), New, "frmTradeList"),
        opens("mnuTrades", all({firm("QBTR"), days(1, 2)}), New, "frmTradeList"),
        refused("mnuTrades", all({firm("QBTR"), days(1, 4)}), kTrades, "Trades", vbCritical),
        refused("mnuTrades", all({firm("QBTR"), days(4, 1)}), kTrades, "Trades", vbCritical),
        opens("cmdTrade", all({firm("QBTR"), days(1, 4)}), Modal, "frmTradeList"),
        // A market counts on the menu, not on the button.
        opens("mnuTrades", market("ARCA"), New, "frmTradeList"),
        opens("mnuOrders", market("arca"), New, "frmTradeList"),
        refused("mnuTrades", market(""), kTrades, "Trades", vbCritical),
        refused("cmdTrade", market("ARCA"), kTrades, "Trades", vbCritical),
        opens("cmdTrade", repCode, Modal, "frmTradeList"),
        opens("cmdTrade", parent, Modal, "frmTradeList"),
        // Away trades do not count the MMID.
        opens("mnuTrades", mmid, New, "frmTradeList"),
        refused("mnuAwayTrades", mmid, kAwayTrades, "Away Trades", vbCritical),
        opens("mnuAwayTrades", trader("ALICE"), New, "frmTradeList"),
        // "GTC" or "99996" for orders.
        opens("mnuOrders", tif("GTC"), New, "frmTradeList"),
        opens("mnuOrders", tif("99996"), New, "frmTradeList"),
        opens("mnuPending", tif(" GTC "), New, "frmTradeList"),
        refused("mnuOrders", tif("DAY"), kTickets, "Trades", vbCritical),
        refused("mnuTrades", tif("GTC"), kTrades, "Trades", vbCritical),
        opens("cmdTicket", tif("GTC"), Modal, "frmTradeList"),
        refused("cmdTicket", nothing, kTickets, "Trades", vbCritical),
        opens("cmdPendingOrders", tif("99996"), Modal, "frmTradeList"),
        opens("cmdPendingOrders", Step([](frmTrade& w) { w.cmbOffice->setEditText("Chicago"); }),
              Modal, "frmTradeList"),
        refused("cmdPendingOrders", repCode,
                "You must enter at least a trader id, symbol, firm, office, underlyer or GTC tif",
                "Trades"),
        // The time check; equal times pass.
        refused("mnuTrades", all({trader("ALICE"), times("3:00 PM", "9:00 AM"), days(1, 5)}),
                "Ending Time is before Start Time", "Error in Time"),
        refused("cmdTicket", all({trader("ALICE"), times("8:00 PM", "7:00 PM")}),
                "Ending Time is before Start Time", "Error in Time"),
        opens("mnuOrders", all({trader("ALICE"), times("8:00 AM", "8:00 AM")}), New,
              "frmTradeList"),
        opens("mnuTrades", all({trader("ALICE"), times("11:00 AM", "12:00 PM")}), New,
              "frmTradeList"),
        // The order of the checks.
        refused("mnuAwayTrades", all({orderType, times("3:00 PM", "9:00 AM")}), kAwayTrades,
                "Away Trades", vbCritical),
        refused("mnuAwayTrades", all({trader("ALICE"), orderType, times("3:00 PM", "9:00 AM")}),
                "Ending Time is before Start Time", "Error in Time"),
        refused("mnuPending", all({trader("ZED"), liquidity}), kUnknown, kCompany),
        refused("mnuOrders", all({trader("ZED"), liquidity}),
                "Search by Liquidity Indicator is not possible for Tickets report.",
                "Reports: Tickets", vbCritical, "txtLiquidityIndicator"),
        // Order type and liquidity.
        refused("mnuTrades", all({trader("ALICE"), orderType}),
                "OrderType field is not valid to search for trades!", kCompany),
        refused("mnuAwayTrades", all({trader("ALICE"), orderType}),
                "OrderType field is not valid to search for away trades!", kCompany),
        opens("mnuOrders", all({trader("ALICE"), orderType}), New, "frmTradeList"),
        refused("mnuPending", all({trader("ALICE"), liquidity}),
                "Search by Liquidity Indicator is not possible for Pending orders report.",
                "Reports: Pending Orders", vbCritical, "txtLiquidityIndicator"),
        opens("mnuTrades", all({trader("ALICE"), liquidity}), New, "frmTradeList"),
        opens("cmdPendingOrders", all({trader("ALICE"), liquidity}), Modal, "frmTradeList"),
        // Values the queries take whole are refused rather than cut.
        refused("mnuTrades", all({trader("ALICE"), box(&frmTrade::txtRepCode, "R123")}),
                "Rep Code can have at most 3 characters", "Trades", vbOKOnly, "txtRepCode"),
        refused("cmdTrade", all({trader("ALICE"), box(&frmTrade::txtLiquidityIndicator, "RA")}),
                "Liquidity Indicator can have at most 1 character", "Trades", vbOKOnly,
                "txtLiquidityIndicator"),
        refused("mnuOrders", all({trader("ALICE"), tif("IOC")}),
                "TIF must be 10 Secs, 1 Minute, 1 Hour, Day, GTC or a whole number", "Trades",
                vbOKOnly, "txtTIF"),
        refused("mnuAwayTrades", all({trader("ALICE"), box(&frmTrade::txtTKID, "12x")}),
                "TKID must be a whole number", "Trades", vbOKOnly, "txtTKID"),
        opens("cmdTicket", all({trader("ALICE"), tif("30")}), Modal, "frmTradeList"),
        // The trader: one of the administrator's, letter case ignored; blanks are no trader.
        refused("mnuTrades", trader("ZED"), kUnknown, kCompany),
        refused("cmdTrade", trader(" "), kTrades, "Trades", vbCritical),
        opens("mnuTrades", trader("alice"), New, "frmTradeList"),
        // Report trader texts.
        refused("mnuPL", nothing, "You must enter a trader id for P&L calculations", "Trades"),
        refused("cmdPNL", nothing, "You must enter a trader id for P&L calculations", "Trades"),
        refused("mnuGrossPL", nothing, "You must enter a trader id for gross P&L calculations",
                "Trades"),
        refused("cmdGross", nothing, "You must enter a trader id for gross P&L calculations",
                "Trades"),
        refused("mnuCommissions", nothing, "You must enter a trader id for commission calculations",
                "Trades"),
        refused("cmdCommission", nothing, "You must enter a trader id for commission calculations",
                "Trades"),
        refused("cmdShortPulls", nothing, "You must enter a trader id for commission calculations",
                "Trades"),
        refused("mnuLiquidity", nothing, "You must enter a trader id for Liquidity calculations",
                "Trades"),
        refused("cmdLiquidity", nothing, "You must enter a trader id for Liquidity calculations",
                "Trades"),
        refused("mnuAggLiquidity", nothing, "You must enter a trader id for liquidity calculations",
                "Trades"),
        refused("mnuFutCharges", nothing,
                "You must enter a trader id for futures commissions calculations", "Trades"),
        refused("mnuPL", trader("ZED"), kUnknown, kCompany),
        refused("cmdShortPulls", trader("ZED"), kUnknown, kCompany),
        opens("mnuPL", trader("ALICE"), New, "frmPNL"),
        opens("cmdPNL", trader("ALICE"), Modal, "frmPNL"),
        opens("mnuGrossPL", trader("BOB"), New, "frmGross"),
        opens("cmdGross", trader("BOB"), Modal, "frmGross"),
        opens("mnuCommissions", trader("ALICE"), New, "frmCommission"),
        opens("cmdCommission", trader("ALICE"), Modal, "frmCommission"),
        opens("cmdShortPulls", trader("ALICE"), Modal, "frmShortSalePulls"),
        opens("mnuAggLiquidity", trader("ALICE"), New, "frmECNVolume"),
        opens("mnuFutCharges", trader("ALICE"), New, "frmFutCharges"),
        refused("mnuClearing", nothing, kUnknown, kCompany),
        refused("mnuClearing", trader("ZED"), kUnknown, kCompany),
        opens("mnuClearing", trader("BOB"), New, "frmClearing"),
        // Symbol and trader presence.
        refused("mnuHalted", symbol("  "), "Please specify symbol", "Symbol required",
                vbExclamation),
        refused("cmdHalted", nothing, "Please specify symbol", "Symbol required", vbExclamation),
        opens("mnuHalted", symbol("IBM"), New, "frmHalted"),
        opens("cmdHalted", symbol("IBM"), Modal, "frmHalted"),
        refused("mnuOvernightStock", symbol(" "),
                "Please specify symbol prior to accessing this report", "", 0, "txtSymbol"),
        opens("mnuOvernightStock", symbol("IBM"), Shared, "frmOvernightSymbol"),
        refused("mnuOvernightTrader", trader(" "),
                "Please specify trader prior to accessing this report", "", 0, "txtTrader"),
        refused("mnuOvernightTrader", trader("ZED"), kUnknown, kCompany),
        opens("mnuOvernightTrader", trader("ALICE"), Shared, "frmOvernightTrader"),
        // Reports without criteria.
        opens("mnuOneShare", nothing, New, "frmOneShare"),
        opens("mnuMargin", nothing, New, "frmMarginCalls"),
        opens("mnuErrViolateOpen", nothing, Shared, "frmErrViolationPositions"),
        opens("mnuOvernight", nothing, New, "frmOvernightShort"),
        opens("cmdOvernight", nothing, Shared, "frmOvernightShort"),
        // A report that is not built yet.
        refused("mnuLiquidity", trader("ALICE"), "The report \"Liquidity\" is not available yet.",
                "", vbInformation),
        refused("cmdLiquidity", trader("ALICE"), "The report \"Liquidity\" is not available yet.",
                "", vbInformation),
    };
    // A failed assertion inside run ends only that case, and the loop goes on with the next; the
    // trace in run tells which one failed.
    for (const Case& c : cases)
        run(c);
}

// Covers both sides of the rule: blanks do not satisfy a check that needs a value, and they do not
// trip a check that needs an empty box.
TEST_F(DispatchTest, ABoxOfBlanksCountsAsEmptyForEveryLaunchCheck) {
    grantAll();
    frmTrade& window = open();
    // The part below types directly instead of going through run, so it has to reset the criteria
    // itself.
    blank();
    // Two blanks typed into Symbol, then F1: refused, as the list would have no filter.
    window.txtSymbol->setFocus();
    QTest::keyClicks(window.txtSymbol, "  ");
    dialogs.expect(kTrades);
    // The key goes to the window while the focus is in Symbol, so the launch must come from the
    // window's shortcut and not from a click.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_TRUE(shows().empty());
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);

    using enum Shows;
    // Two blanks for any line edit, so each case differs only in the box it fills.
    auto blanks = [](QLineEdit* frmTrade::*member) { return box(member, "  "); };
    auto symbol = [](const char* text) { return box(&frmTrade::txtSymbol, text); };
    // In the last case the blank trader is not looked up, or it would be refused as an unknown
    // user the way ZED is; the symbol alone carries the launch.
    const Case cases[] = {
        refused("mnuTrades", blanks(&frmTrade::txtRUXA), kTrades, "Trades", vbCritical),
        refused("mnuAwayTrades", blanks(&frmTrade::txtUnderlyer), kAwayTrades, "Away Trades",
                vbCritical),
        refused("mnuOrders", blanks(&frmTrade::txtMMID), kTickets, "Trades", vbCritical),
        refused("cmdTrade", firm("  "), kTrades, "Trades", vbCritical),
        refused("mnuTrades", Step([](frmTrade& w) { w.cboMarkets->setText("  "); }), kTrades,
                "Trades", vbCritical),
        refused("cmdPendingOrders", blanks(&frmTrade::txtParentAccount),
                "You must enter at least a trader id, symbol, firm, office, underlyer or GTC tif",
                "Trades"),
        refused("mnuPL", trader("  "), "You must enter a trader id for P&L calculations", "Trades"),
        // Blanks in a box that must be empty do not refuse.
        opens("mnuTrades", all({trader("ALICE"), blanks(&frmTrade::txtOrderType)}), New,
              "frmTradeList"),
        opens("mnuOrders", all({trader("ALICE"), blanks(&frmTrade::txtLiquidityIndicator)}), New,
              "frmTradeList"),
        opens("mnuTrades", all({symbol("IBM"), trader("  ")}), New, "frmTradeList"),
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(DispatchTest, TheTimeCheckCorrectsTheEndBoxAndATextThatIsNoTimeIsAnError) {
    grantAll();
    frmTrade& window = open();
    // The dates are four days apart and still do not help: the check compares the times of day
    // alone.
    run(refused("mnuTrades", all({trader("ALICE"), times("3:00 PM", "9:00 AM"), days(1, 5)}),
                "Ending Time is before Start Time", "Error in Time"));
    // The end is moved up to the start. Equal times pass the check, so the corrected boxes would
    // not be refused for their times again.
    EXPECT_EQ(window.cmbEndTime->currentText(), "3:00 PM");
    EXPECT_EQ(window.cmbStartTime->currentText(), "3:00 PM");

    // run blanks the criteria first, so the corrected end time does not reach this case. The
    // string behind qPrintable lives until the whole statement ends, which covers the call.
    run(refused("mnuOrders", all({trader("ALICE"), times("soon", "8:00 PM")}),
                qPrintable(errorBoxText(13, "Type mismatch")), ""));
}

// One sequence of launches whose windows stay open, so the indexes into loads() carry on from step
// to step and a launch added in the middle shifts the later ones.
TEST_F(DispatchTest, ModesChangeOnRefusalsMenuLaunchesMakeNewWindowsAndSharedOnesComeToTheFront) {
    grantAll();
    frmTrade& window = open();

    // A refused Tickets launch still leaves the mode at tickets.
    dialogs.answer();
    // No criterion is set yet, so this is refused for want of a filter.
    launch("mnuOrders");
    EXPECT_EQ(CurrentReportMode(qbtest::TestSession()), ReportMode::Tickets());

    // Two menu launches: two windows, each with the criteria of its own launch.
    window.txtTrader->setText("ALICE");
    launch("mnuGrossPL");
    // Typed after the first window has loaded, so it must show up in the second window only.
    window.txtTrader->setText("BOB");
    launch("mnuGrossPL");
    // Stops before the indexes below if a window is missing.
    ASSERT_EQ(loads().size(), 2u);
    EXPECT_EQ(loads()[0].window->criteria.txtTrader, "ALICE");
    EXPECT_EQ(loads()[1].window->criteria.txtTrader, "BOB");
    EXPECT_TRUE(loads()[0].window->isVisible() && loads()[1].window->isVisible());

    // The trade list takes the mode of its own launch.
    window.txtTrader->setText("ALICE");
    launch("mnuAwayTrades");
    launch("mnuPending");
    ASSERT_EQ(loads().size(), 4u);
    EXPECT_EQ(loads()[2].window->mode, ReportMode::AwayTrades());
    EXPECT_EQ(loads()[3].window->mode, ReportMode::PendingOrders());

    // The shared window comes to the front without loading again.
    launch("mnuOvernightTrader");
    ASSERT_EQ(loads().size(), 5u);
    StandInReport* overnight = loads()[4].window;
    // Takes the front away from the overnight window first; otherwise it could still be active and
    // the wait at the end would prove nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.txtTrader->setText("BOB");
    launch("mnuOvernightTrader");
    EXPECT_EQ(loads().size(), 5u);
    EXPECT_TRUE(QTest::qWaitForWindowActive(overnight));
    // Still the first launch's trader although BOB is in the box by now, because bringing the
    // window forward does not read the criteria again.
    EXPECT_EQ(overnight->criteria.txtTrader, "ALICE");
}

TEST_F(DispatchTest, TheClearingItemIsShownAndFollowsItsRight) {
    grantAll();
    // Taken away before the window opens, so its first look at the rights finds this one missing.
    revoke({"mnuClearing"});
    frmTrade& window = open();
    window.txtTrader->setText("ALICE");
    EXPECT_TRUE(window.mnuClearing->isVisible());
    EXPECT_FALSE(window.mnuClearing->isEnabled());
    launch("mnuClearing");
    EXPECT_TRUE(loads().empty());

    grant({"mnuClearing"});
    // The grant changes only the stored rights; the window is made active again before the item is
    // expected to be enabled.
    activateAgain();
    ASSERT_TRUE(window.mnuClearing->isEnabled());
    launch("mnuClearing");
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].form, "frmClearing");
    EXPECT_EQ(loads()[0].window->criteria.txtTrader, "ALICE");
}

// Tries each limit from both sides, so a width changed in the launch check or in its message fails
// here.
TEST_F(DispatchTest, EachCriterionTheQueriesTakeOpensAtItsWidthAndIsRefusedPastIt) {
    grantAll();
    open();
    using Set = void (*)(frmTrade&, const QString&);
    struct Criterion {
        const char* launcher;
        const char* focus;
        const char* label;
        // The longest text the launch accepts, in characters.
        int width;
        Set set;
        QChar fill = QLatin1Char('X');
    };
    // The launcher has to be one that accepts the criterion at all: order type goes through
    // mnuOrders because trades refuse it, and liquidity through mnuTrades because tickets refuse
    // it.
    const Criterion criteria[] = {
        {"mnuTrades", "cboMarkets", "Market", 6,
         [](frmTrade& w, const QString& t) { w.cboMarkets->setText(t); }},
        {"mnuOrders", "cboMarkets", "Market", 6,
         [](frmTrade& w, const QString& t) { w.cboMarkets->setText(t); }},
        {"mnuTrades", "cmbSolicited", "Solicited", 1,
         [](frmTrade& w, const QString& t) { w.cmbSolicited->setEditText(t); }, QLatin1Char('Y')},
        {"mnuTrades", "cmbFirm", "Firm", 4,
         [](frmTrade& w, const QString& t) { w.cmbFirm->setEditText(t); }},
        {"mnuTrades", "txtRUXA", "RUXA ID", 15,
         [](frmTrade& w, const QString& t) { w.txtRUXA->setText(t); }},
        {"mnuTrades", "txtRepCode", "Rep Code", 3,
         [](frmTrade& w, const QString& t) { w.txtRepCode->setText(t); }},
        {"mnuTrades", "txtLiquidityIndicator", "Liquidity Indicator", 1,
         [](frmTrade& w, const QString& t) { w.txtLiquidityIndicator->setText(t); }},
        {"mnuOrders", "txtOrderType", "Ord Type", 50,
         [](frmTrade& w, const QString& t) { w.txtOrderType->setText(t); }},
    };
    for (const Criterion& c : criteria) {
        // For Rep Code this makes XXX, which opens, and XXXX, which is refused with "Rep Code can
        // have at most 3 characters". A width of 1 drops the plural s.
        const QString atWidth(c.width, c.fill);
        const QString past = atWidth + c.fill;
        // Kept in a named string because the case holds only a pointer to its characters.
        const std::string text = QStringLiteral("%1 can have at most %2 character%3")
                                     .arg(QLatin1String(c.label))
                                     .arg(c.width)
                                     .arg(c.width == 1 ? "" : "s")
                                     .toStdString();
        // ALICE satisfies the check for at least one filter, which a Solicited value alone would
        // not, so that only the width decides the outcome.
        auto with = [&c](const QString& value) {
            return all({trader("ALICE"), [&c, value](frmTrade& w) { c.set(w, value); }});
        };
        run(opens(c.launcher, with(atWidth), Shows::New, "frmTradeList"));
        run(refused(c.launcher, with(past), text.c_str(), "Trades", vbOKOnly, c.focus));
    }
    // Away trades search their own market, whatever the list says.
    run(opens("mnuAwayTrades",
              all({trader("ALICE"), [](frmTrade& w) { w.cboMarkets->setText("ARCAXYZ"); }}),
              Shows::New, "frmTradeList"));

    // The boxes that cannot take more than their query does.
    const struct {
        // These boxes have no refusal to test, as the limit works while typing.
        QLineEdit* frmTrade::*box;
        int width;
    } held[] = {{&frmTrade::txtTrader, 8},
                {&frmTrade::txtSymbol, 35},
                {&frmTrade::txtMMID, 6},
                {&frmTrade::txtParentAccount, 8},
                {&frmTrade::txtUnderlyer, 35}};
    for (const auto& h : held) {
        // QPointer has no operator for pointers to members, so the plain pointer is taken first.
        QLineEdit* box = window_.data()->*h.box;
        SCOPED_TRACE(box->objectName().toStdString());
        blank();
        box->setFocus();
        // One character more than the width, sent as key presses so that the box's own limit
        // applies: nine for the trader, of which at most eight may remain.
        QTest::keyClicks(box, QString(h.width + 1, QLatin1Char('X')));
        EXPECT_LE(box->text().size(), h.width);
    }
}
