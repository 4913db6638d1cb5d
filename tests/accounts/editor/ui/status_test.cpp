// Account status and the Overview section.
#include "EditorFixture.h"

#include "qb/fraOverview.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// Reads the WindowText role, the same role the status test presets before each load, so a colour
// that a load leaves alone reads as the preset one.
QColor colourOf(QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// Joins columns 0 and 1 of each top-level row with "=" in display order, so that one comparison
// checks captions, values and row order together. A row without a value ends in the sign, as in
// "Account #=".
QStringList pairs(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
    return out;
}

} // namespace

// Both helpers start a load and then wait for the running operations, so a test can read the
// widgets directly after the call.
class StatusTest : public EditorTest {
protected:
    // The assertion inside returns from this helper only: when the wait fails, the calling test is
    // marked failed but still runs on to its next line.
    void loadStatus(const QString& trader) {
        editor().LoadUserStatus(trader);
        ASSERT_TRUE(qbtest::WaitForOperations());
    }
    // Loads the Overview of a trader; true when it shows rows.
    bool loadOverview(const QString& trader) {
        editor().sectionOf<fraOverview>()->LoadUserOverview(trader);
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns bool.
        EXPECT_TRUE(qbtest::WaitForOperations());
        return editor().sectionOf<fraOverview>()->lvOverview->topLevelItemCount() > 0;
    }
};

// Runs one trader through the possible contents of the Closed column. " t " and "T" give the same
// result, so the value is compared without blanks and case. "X" and Null count as neither closed
// nor active and show no text, while a missing row shows "Unavailable".
TEST_F(StatusTest, StatusByTheClosedColumn) {
    const QColor red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255);
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    const struct {
        const char* closed; // nullptr: Null; "-": no status row
        const char* status;
        QColor statusColour;
        bool sourceShown;
        // Compared only when sourceShown is true, so the cases without a source trader leave it
        // empty.
        QColor sourceColour;
    } cases[] = {
        {" t ", "Closed", red, true, red},        {"T", "Closed", red, true, red},
        {"f", "Active", green, true, buttonText}, {"X", "", green, false, {}},
        {nullptr, "", green, false, {}},          {"-", "Unavailable", blue, false, {}},
    };
    frmUserMgmt& e = editor();
    auto* source = e.control<QLabel>("lblSourceTraderId");
    for (const auto& c : cases) {
        // Removes the row of the previous case, so that the insert below leaves exactly one and
        // the "-" case finds none.
        db().exec("delete from tblBrokerageAccount where TraderID = 'CAROL'");
        // A null pointer still inserts a row, with Null in Closed; only "-" skips the insert. The
        // blanks around 4CA and inv are there for the trimming checked at the end of the loop.
        if (!c.closed || QString(c.closed) != "-")
            db().exec("insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, "
                      "Closed) "
                      "values ('CAROL', ' 4CA ', ' inv ', '07', ?)",
                      {c.closed ? QVariant(QString(c.closed)) : QVariant()});
        // The same label serves all cases. Without this reset the "Active" of the "f" case would
        // still stand when "X" expects an empty text, if the load did not touch the label.
        e.lblAccStatus->clear();
        QPalette reset = e.lblAccStatus->palette();
        reset.setColor(QPalette::WindowText, green);
        e.lblAccStatus->setPalette(reset);
        loadStatus("CAROL");
        SCOPED_TRACE(c.closed ? c.closed : "(null)");
        EXPECT_EQ(e.lblAccStatus->text(), c.status);
        // The cases with an empty text say nothing about the colour, so the green in their table
        // rows is not compared.
        if (!QString(c.status).isEmpty()) {
            EXPECT_EQ(colourOf(e.lblAccStatus), c.statusColour);
        }
        EXPECT_EQ(source->text(), c.sourceShown ? "CAROL" : "");
        if (c.sourceShown) {
            EXPECT_EQ(colourOf(source), c.sourceColour);
        }
        // Any row fills the three fields, whatever its Closed value, and ' 4CA ' arrives as "4CA".
        // The "-" case runs after one that filled them, so it also shows that a missing row
        // empties them again.
        const bool row = !c.closed || QString(c.closed) != "-";
        EXPECT_EQ(e.msTraderAccount, row ? "4CA" : "");
        EXPECT_EQ(e.msSubCategory, row ? "inv" : "");
        EXPECT_EQ(e.msSubAccount, row ? "07" : "");
    }
}

TEST_F(StatusTest, FailedStatusReadIsUnavailableWithoutMessage) {
    // The column has to lose its not-null constraint before the next statement can store the Null
    // that makes the status read fail.
    db().exec("alter table tblBrokerageAccount alter column subacct drop not null");
    db().exec("update tblBrokerageAccount set subacct = null where TraderID = 'ALICE'");
    frmUserMgmt& e = editor();
    loadStatus("ALICE");
    EXPECT_EQ(e.lblAccStatus->text(), "Unavailable");
    EXPECT_EQ(e.msTraderAccount, "");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(StatusTest, OverviewRowsFrontEndsAndBalances) {
    // The two sessions differ in their counters: desk has 2 log-ins against 1 log-off and is still
    // open, web has 1 against 1 and is closed. That is why a single log-in row is expected,
    // although web has the later action time.
    db().exec(R"(
        insert into tblTraderContact (TraderID, PrimaryEmail, CellPhone) values ('BOB', ' bob@x.example ', '555');
        insert into tblTraderCompany (TraderID, CompName, Principal) values ('BOB', 'Bob Co', 'Rob');
        insert into tblAccountBalances (TraderID, Equity, Requirement) values ('BOB', 12345.6, null);
        insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                         LastActionTime, QuoteServer, Executor) values
            ('BOB', 'QB 5.6', 'desk', 2, 1, '2026-03-02 09:30', 'qs1', 'ex1'),
            ('BOB', 'W 2.1', 'web', 1, 1, '2026-03-02 10:00', 'qs2', 'ex2'))");
    frmUserMgmt& e = editor();
    auto* overview = e.sectionOf<fraOverview>();
    ASSERT_TRUE(loadOverview("BOB"));
    // Fixes the order of the rows as well as their text. Equity 12345.6 is shown rounded and
    // grouped as 12,346, the Null requirement as an empty value, and the blanks around the e-mail
    // address are gone.
    EXPECT_EQ(pairs(overview->lvOverview),
              (QStringList{"Trader Name=Bob Smith", "Account #=", "SubAccount?=", "Old Branch=",
                           "Old Rep=", "Primary Email=bob@x.example",
                           "Secondary Email=", "Home Phone=", "Office Phone=", "Cell Phone=555",
                           "Company=Bob Co", "Principal=Rob",
                           "Work Phone=", "Email=", "Office Name=Chicago", "Logged In?=Yes",
                           "Buying Power=-2,501", "Equity=12,346", "Requirement="}));
    // Asserted, because the item fetched next is null when the list is empty and would be
    // dereferenced.
    ASSERT_EQ(overview->lvLogIns->topLevelItemCount(), 1);
    QTreeWidgetItem* login = overview->lvLogIns->topLevelItem(0);
    EXPECT_EQ(login->text(0), "QB 5.6");
    EXPECT_EQ(login->text(1), "desk");
    EXPECT_FALSE(login->text(2).isEmpty());
    EXPECT_EQ(login->text(3), "qs1"); // the servers of the overview row
    EXPECT_EQ(login->text(4), "ex1");

    // BOB's rows are still in the list at this point, so an unknown trader must clear them and not
    // just add none.
    EXPECT_FALSE(loadOverview("NOBODY"));
    EXPECT_EQ(overview->lvOverview->topLevelItemCount(), 0);
}

TEST_F(StatusTest, OverviewFollowsTheRights) {
    revoke("txtPrincipal");
    revoke("lvLogIns");
    revoke("txtTraderBP");
    frmUserMgmt& e = editor();
    ASSERT_TRUE(loadOverview("ALICE"));
    QStringList keys;
    for (const QString& pair : pairs(e.sectionOf<fraOverview>()->lvOverview))
        keys << pair.section('=', 0, 0);
    // Against BOB's list, Company, Principal, Logged In? and Buying Power are missing. Equity and
    // Requirement stay, although txtTraderBP is revoked.
    EXPECT_EQ(keys, (QStringList{"Trader Name", "Account #", "SubAccount?", "Old Branch", "Old Rep",
                                 "Primary Email", "Secondary Email", "Home Phone", "Office Phone",
                                 "Cell Phone", "Work Phone", "Email", "Office Name", "Equity",
                                 "Requirement"}));
}

// A session with as many log-offs as log-ins, here 1 and 1, does not count as logged in: the
// overview says No and the log-in list stays empty.
TEST_F(StatusTest, NoFrontEndLoggedIn) {
    db().exec("insert into tblFrontEndSessions (TraderID, TovrentaVersion, LoggedIn, LoggedOut) "
              "values ('ALICE', 'QB', 1, 1)");
    frmUserMgmt& e = editor();
    ASSERT_TRUE(loadOverview("ALICE"));
    EXPECT_TRUE(pairs(e.sectionOf<fraOverview>()->lvOverview).contains("Logged In?=No"));
    EXPECT_EQ(e.sectionOf<fraOverview>()->lvLogIns->topLevelItemCount(), 0);
}

TEST_F(StatusTest, CtrlCCopiesTheValueOfTheSelectedRow) {
    frmUserMgmt& e = editor();
    ASSERT_TRUE(loadOverview("ALICE"));
    QTreeWidget* list = e.sectionOf<fraOverview>()->lvOverview;
    QClipboard* clipboard = QApplication::clipboard();
    // A known text, so that the plain C below can be seen to leave the clipboard alone.
    clipboard->setText("before");

    QTest::keyClick(list, Qt::Key_C); // without Ctrl
    EXPECT_EQ(clipboard->text(), "before");

    list->clearSelection();
    // Control stays down over both copies and is released after the second; each C carries the
    // modifier as well.
    QTest::keyPress(list, Qt::Key_Control);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier); // nothing selected: emptied
    EXPECT_EQ(clipboard->text(), "");
    // The first row is the trader name. Only its value is copied, without the caption.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(list, Qt::Key_Control);
    EXPECT_EQ(clipboard->text(), "Alice Smith");
}

// The look-up that shows the Overview reads the status in the overview's
// batch: a status that cannot be read spoils neither the rows nor the next
// look-up's status.
TEST_F(StatusTest, LookUpReadsTheStatusWithTheOverview) {
    db().exec("alter table tblBrokerageAccount alter column subacct drop not null");
    db().exec("update tblBrokerageAccount set subacct = null where TraderID = 'ALICE'");
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    // Makes sure that the look-up ended in the Overview, since the checks below are about the
    // status read together with that section.
    ASSERT_EQ(e.currentFrame, e.sectionOf<fraOverview>()->frameId());
    EXPECT_EQ(e.lblAccStatus->text(), "Unavailable");
    EXPECT_EQ(e.msSubCategory, "");
    EXPECT_GT(e.sectionOf<fraOverview>()->lvOverview->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs.boxes().empty());

    // With the value readable again, the same look-up must replace "Unavailable", so nothing of
    // the failed read may be kept.
    db().exec("update tblBrokerageAccount set subacct = '07' where TraderID = 'ALICE'");
    typeLookup("ALICE");
    EXPECT_EQ(e.lblAccStatus->text(), "Active");
    EXPECT_EQ(e.msSubAccount, "07");
}
