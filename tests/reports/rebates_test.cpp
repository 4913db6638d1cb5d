// The firm adjustments window over the rebate uploads of a fresh trading
// database: its refusals, open and prior fills with their copy texts, and
// deletion with its confirmation, audit record and failure.
#include "CoreDbFixture.h"
#include "qb/Forms.h"
#include "qb/ReportList.h"
#include "qb/SharedLists.h"
#include "qb/WorkstationLocale.h"
#include "qb/frmAdjustments.h"
#include "qbtest/EditorStandIn.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace qb;
using qbtest::EditorStandIn;

// Each test works on one adjustments window, owned by the fixture, for the trader that is loaded
// in frmUserMgmt. The helpers drive it by mouse and wait for its operations, so that a test can
// check the list, the clipboard and the database directly afterwards.
class RebatesTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        // Both offices exist, but the second list names NYC01 alone. ZED, who belongs to MIA01, is
        // therefore a known trader who is not allowed.
        seedOffices({"NYC01", "MIA01"}, {"NYC01"});
        // ALICE has two open DIVO rows, one open row of another kind that the window must not
        // list, and two uploaded DIVO rows. A null UploadDate marks a row as open.
        db().exec(R"(
            insert into tblUser (TraderID, AccountCode) values ('ALICE', 'NYC01'), ('ZED', 'MIA01');
            insert into tblFirmAdjustments (SWAccount, TraderID, Kind, Amount, Reason, EnteredAt,
                                            UploadDate) values
                ('4AL1', 'ALICE', 'DIVO', 150, 'Dividend rebate May', '2026-05-28 11:00', null),
                ('4AL1', 'ALICE', 'DIVO', 25, 'June', '2026-06-28 11:00', null),
                ('4AL1', 'ALICE', 'MKTDATA', -67.75, 'Market data', '2026-06-01 09:00', null),
                ('4AL1', 'ALICE', 'DIVO', 80, 'Dividend rebate April', '2026-04-27 11:00',
                 '2026-04-30 18:00'),
                ('4AL1', 'ALICE', 'DIVO', -1234.5, 'Correction', '2026-03-27 11:00',
                 '2026-03-31 18:00'),
                ('4ZE1', 'ZED', 'DIVO', 10, 'Other office', '2026-06-01 09:00', null);
        )");
        // The lists are read from the database, so they are loaded after the offices and users
        // have been inserted.
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Traders});
        EditorStandIn::Register();
        // Both connection strings name the same test database, so whichever one the window uses,
        // the tests see its changes.
        qbtest::TestSession().sProductionDB = qbtest::TestSession().sReplicationDB =
            db().connectionString();
    }
    void TearDown() override {
        // The window goes first, while the connection strings and the loaded windows are still in
        // place.
        window.reset();
        qbtest::TestSession().sProductionDB.clear();
        qbtest::TestSession().sReplicationDB.clear();
        qbtest::ReleaseLoadedWindows();
        CoreDbTest::TearDown();
    }
    // The trader has to be set in frmUserMgmt before the window is constructed, because the window
    // judges the loaded trader as it opens. A second call replaces the earlier window and makes
    // references to it invalid.
    frmAdjustments& open(const QString& loaded) {
        forms::SetProperty(forms::Load(qbtest::TestSession(), "frmUserMgmt"), "msUser", loaded);
        window = std::make_unique<frmAdjustments>(qbtest::TestSession());
        window->show();
        return *window;
    }
    void getDetails() {
        QTest::mouseClick(window->cmdGO, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    void clickDelete() {
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    QString copied() {
        QTest::mouseClick(window->cmdCopy, Qt::LeftButton);
        return QApplication::clipboard()->text();
    }
    QStringList amounts() const {
        QStringList shown;
        for (int r = 0; r < window->lvRebates->rowCount(); ++r)
            shown << window->lvRebates->text(r, 0);
        return shown;
    }
    // Clicks the middle of the row's first cell, so the selection is made the way a user makes it.
    // The row must exist, as an invalid index has no rectangle to aim at.
    void selectRow(int row) {
        ReportList* list = window->lvRebates;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // Gives an amount as the list shows it: five decimals with the locale's decimal sign and no
    // group separators, such as -1234.50000 for -1234.5 where the sign is a point.
    static QString number(double value) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'f', 5);
    }

    std::unique_ptr<frmAdjustments> window;
};

TEST_F(RebatesTest, WithoutAnAllowedLoadedTraderTheWindowRefusesAndCloses) {
    for (const char* loaded : {"", "  ", "ZED"}) {
        dialogs.expect("Please load trader information first");
        frmAdjustments& w = open(loaded);
        ASSERT_EQ(dialogs.boxes().size(), 1u) << loaded;
        EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
        EXPECT_EQ(dialogs.boxes()[0].title, kAppTitle);
        QApplication::processEvents(); // the close is queued
        EXPECT_FALSE(w.isVisible()) << loaded;
        // The records are cleared so that the next pass again finds exactly one box.
        dialogs.clearRecords();
    }
}

TEST_F(RebatesTest, OpenAndPriorFillsWithTheirCopyTextsAndDelete) {
    frmAdjustments& w = open("ALICE");
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_FALSE(w.cmdCopy->isEnabled());
    EXPECT_FALSE(w.DTStart->isEnabled());
    getDetails();
    EXPECT_TRUE(w.cmdDelete->isEnabled());
    EXPECT_TRUE(w.cmdCopy->isEnabled());
    // The widths 11, 21 and 6 add up to the 38 dashes of the rule.
    auto line = [](const QString& amount, const QString& reason, const QString& date) {
        return amount.leftJustified(11) + reason.leftJustified(21) + date.leftJustified(6) + "\r\n";
    };
    EXPECT_EQ(copied(), line("Amount", "Reason", "Date") + QString(38, '-') + "\r\n" +
                            line(number(150), "Dividend rebate May", "OPEN") +
                            line(number(25), "June", "OPEN"));

    w.optPrior->click();
    EXPECT_TRUE(w.DTStart->isEnabled());
    w.DTStart->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The end is the very moment at which the April row was uploaded, and the row is listed, so
    // the bound is inclusive. The April row was inserted before the March one but comes second.
    w.DTEnd->setDateTime(QDateTime(QDate(2026, 4, 30), QTime(18, 0)));
    getDetails();
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_EQ(amounts(), (QStringList{number(-1234.5), number(80)}));
    EXPECT_EQ(w.lvRebates->text(1, 2), ShortDate(QDate(2026, 4, 30)));
    w.optOpen->click();
    EXPECT_FALSE(w.cmdDelete->isEnabled()); // until the next Get Details

    // An hour earlier the April row drops out. It was entered on 27 April, well before either end,
    // so the filter goes by the upload date.
    w.DTEnd->setDateTime(QDateTime(QDate(2026, 4, 30), QTime(17, 0)));
    w.optPrior->click();
    getDetails();
    EXPECT_EQ(amounts(), QStringList{number(-1234.5)});
    w.DTStart->setDateTime(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    w.DTEnd->setDateTime(QDateTime(QDate(2026, 5, 2), QTime(0, 0)));
    getDetails();
    EXPECT_EQ(w.lvRebates->rowCount(), 0);
    // With no rows there is nothing to copy or print, and both buttons are off.
    EXPECT_FALSE(w.cmdCopy->isEnabled());
    EXPECT_FALSE(w.cmdPrint->isEnabled());
}

TEST_F(RebatesTest, DeleteOnlyWhatTheProcedureDeleted) {
    frmAdjustments& w = open("ALICE");
    getDetails();
    const QString before = copied();

    clickDelete(); // no row selected: nothing
    selectRow(1);
    dialogs.expect("Are you sure you want to delete this rebate?", vbNo);
    clickDelete();
    // This is the first box recorded, which also proves that the click without a selected row
    // asked nothing.
    EXPECT_EQ(dialogs.boxes()[0].title, "Confirm Delete");
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbYesNo);
    EXPECT_EQ(w.lvRebates->rowCount(), 2);

    dialogs.expect("Are you sure you want to delete this rebate?", vbYes);
    clickDelete();
    EXPECT_EQ(amounts(), QStringList{number(150)});
    EXPECT_EQ(auditTrail(), QStringList{"16 Rebate for trader ALICE in the amount of $" +
                                        number(25) + " has been deleted."});
    EXPECT_EQ(column("select Reason from tblFirmAdjustments where TraderID = 'ALICE' and "
                     "UploadDate is null order by Reason"),
              (QStringList{"Dividend rebate May", "Market data"}));
    // The copy text is made when the details are fetched, not from the rows now listed: it still
    // holds the deleted June row until the next Get Details.
    EXPECT_EQ(copied(), before);

    // The row is removed behind the window's back, so the procedure finds nothing to delete. The
    // list then keeps its row and no second audit record is written.
    db().exec("delete from tblFirmAdjustments where Reason = 'Dividend rebate May'");
    selectRow(0);
    dialogs.expect("Are you sure you want to delete this rebate?", vbYes)
        .expect("Rebate was not deleted.");
    clickDelete();
    EXPECT_EQ(amounts(), QStringList{number(150)});
    EXPECT_EQ(auditTrail().size(), 1);

    getDetails();
    EXPECT_EQ(w.lvRebates->rowCount(), 0);
    // Delete stays enabled after a fetch of open rows even when none came back; the click below
    // then does nothing.
    EXPECT_TRUE(w.cmdDelete->isEnabled());
    clickDelete();
    // Three confirmations and one "not deleted" message; the last click added none.
    EXPECT_EQ(dialogs.boxes().size(), 4u);
}

// The deletion and its audit record are one transaction: a refused record
// keeps the rebate, listed and stored.
TEST_F(RebatesTest, ARefusedAuditRecordKeepsTheRebate) {
    open("ALICE");
    getDetails();
    // The constraint refuses audit code 16, the one written for a deleted rebate, so the deletion
    // itself works and only its record fails.
    db().exec("alter table tblAudit add constraint no_charges_change check (auditCode <> 16)");
    selectRow(1);
    // Two boxes come up in turn: the confirmation, answered with Yes, and then the database error.
    dialogs.expect("Are you sure you want to delete this rebate?", vbYes).answer();
    clickDelete();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[1].text.contains("no_charges_change"))
        << dialogs.boxes()[1].text.toStdString();
    EXPECT_EQ(amounts(), (QStringList{number(150), number(25)}));
    EXPECT_EQ(column("select Reason from tblFirmAdjustments where TraderID = 'ALICE' and "
                     "UploadDate is null order by Reason"),
              (QStringList{"Dividend rebate May", "June", "Market data"}));
    EXPECT_TRUE(auditTrail().isEmpty());
}
