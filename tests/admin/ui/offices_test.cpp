// The Offices window and the New Office dialog.
#include "AdminFixture.h"

#include "qb/Forms.h"
#include "qb/frmNewOffice.h"
#include "qb/frmOffice.h"

#include "qb/SharedLists.h"
#include "qbtest/EditorStandIn.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace qb;

namespace {

// The window is built on the first call of offices(), not in SetUp, so a test can first change the
// rows and rights it should start from.
class OfficesTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        forms::Register<frmOffice>(qbtest::TestSession());
        qbtest::EditorStandIn::Register();
    }
    // A test may already have destroyed the window; the QPointer is null then and the delete is
    // skipped.
    void TearDown() override {
        forms::Unload(qbtest::TestSession(), "frmUserMgmt");
        if (offices_)
            delete offices_.data();
        AdminTest::TearDown();
    }

    // Returns the window in use, or builds, shows and waits for a new one if there is none. A test
    // that deletes the window therefore gets a fresh one from the next call, and references to the
    // old one are dead.
    frmOffice& offices() {
        if (!offices_) {
            offices_ = &forms::Load<frmOffice>(qbtest::TestSession());
            offices_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *offices_;
    }
    // Clicks an office and waits until its traders have arrived.
    void openOffice(const QString& name) {
        clickRow(offices().lstOffices, name);
        EXPECT_TRUE(qbtest::WaitForLoads(offices()));
    }
    // Gives one string for each row, such as "T1|Tina One|R12"; missing values leave "T3||".
    QStringList traders() {
        QStringList rows;
        QAbstractItemModel* model = offices().lstUsers->model();
        // The model may hand out its rows in portions, and rowCount() counts just those fetched so
        // far.
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int r = 0; r < model->rowCount(); ++r)
            rows.append(model->index(r, 0).data().toString() + "|" +
                        model->index(r, 1).data().toString() + "|" +
                        model->index(r, 2).data().toString());
        return rows;
    }
    // The position comes from visualRect, which is in viewport coordinates, so the events go to
    // the viewport and not to the view itself.
    void doubleClickTrader(int row) {
        QTreeView* view = offices().lstUsers;
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Looks the object up by form and control name, so no id is fixed here. Call it before the
    // window is built, as the test of the right does.
    void grantNewOffice() {
        db().exec(
            "insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, "
            "'F' from UA2_Object where FormName = 'frmOffice' and ObjectName = 'cmdNewOffice'");
    }

    // Becomes null by itself when the window is destroyed, whether by a delete or by its close
    // box. offices() and TearDown rely on that.
    QPointer<frmOffice> offices_;
};

// Fills up with blanks on the right: "T1" at width 12 gets ten. Longer text is not cut.
QString padded(const QString& text, int width) {
    return text + QString(width - text.size(), ' ');
}

} // namespace

TEST_F(OfficesTest, ListsTheOfficesAndTheTradersOfAnAllowedOne) {
    frmOffice& w = offices();
    EXPECT_EQ(texts(w.lstOffices), (QStringList{"Boston", "Chicago", "New York"}));
    EXPECT_FALSE(w.cmdCopy->isEnabled());
    openOffice("New York");
    EXPECT_EQ(traders(), (QStringList{"T1|Tina One|R12", "T5|Ted Five|R7"}));
    ASSERT_TRUE(w.cmdCopy->isEnabled());

    click(w.cmdCopy);
    const QString header =
        padded("Trader Id", 12) + padded("Trader Name", 32) + padded("Rep Code", 12);
    // The columns are 12, 32 and 12 wide, so the rule below the header has 56 dashes. The sums
    // spell out text plus blanks: "Tina One" has 8 characters and needs 24 more. The last row ends
    // in a line break as well.
    EXPECT_EQ(QApplication::clipboard()->text(),
              header + "\r\n" + QString(header.size(), '-') + "\r\n" + padded("T1", 12) +
                  padded("Tina One", 8 + 24) + padded("R12", 3 + 9) + "\r\n" + padded("T5", 12) +
                  padded("Ted Five", 8 + 24) + padded("R7", 2 + 10) + "\r\n");

    openOffice("Boston"); // T3 has no name
    EXPECT_EQ(traders(), QStringList{"T3||"});
}

TEST_F(OfficesTest, AnOfficeNoLongerHeldKeepsThePreviousTraders) {
    // The right is removed without reloading the session's lists. Boston thus stays in the list of
    // offices, but isOfficeAllowed no longer accepts it.
    db().exec("delete from tblOfficePrivilege where adminUser = 'ADMIN' and AccountCode = 'BOS01'");
    frmOffice& w = offices();
    EXPECT_EQ(texts(w.lstOffices), (QStringList{"Boston", "Chicago", "New York"}));
    EXPECT_TRUE(w.isOfficeAllowed("new york"));
    EXPECT_FALSE(w.isOfficeAllowed("Boston"));

    openOffice("New York");
    dialogs.expect("You do not have permission to view users in this office");
    // Clicks the row directly, since a refused office answers with a box and there are no traders
    // to wait for.
    clickRow(w.lstOffices, "Boston");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
    // The two traders are still those of New York, but they can no longer be copied.
    EXPECT_EQ(traders().size(), 2);
    EXPECT_FALSE(w.cmdCopy->isEnabled());

    // Row 1 is T5, so the traders left in the list can still be opened.
    doubleClickTrader(1);
    EXPECT_EQ(qbtest::EditorStandIn::opened, QStringList{"T5"});
}

TEST_F(OfficesTest, AnOfficeWithoutTradersOrAClickBesideTheOffices) {
    db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'EMP01')");
    // The new office has to reach the session's lists before the window is built from them.
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices});
    frmOffice& w = offices();
    openOffice("Empty Office");
    EXPECT_TRUE(traders().isEmpty());
    EXPECT_FALSE(w.cmdCopy->isEnabled());

    w.lstOffices->clearSelection();
    dialogs.expect("Please select an office");
    const QWidget* viewport = w.lstOffices->viewport();
    // Aims 5 pixels above the bottom edge, below the last office, so the click hits no row.
    QTest::mouseClick(w.lstOffices->viewport(), Qt::LeftButton, {},
                      QPoint(5, viewport->height() - 5));
    EXPECT_EQ(dialogs.boxes().back().title, "Duh!");
}

TEST_F(OfficesTest, NewOfficeNeedsItsRight) {
    EXPECT_FALSE(offices().cmdNewOffice->isEnabled());
    // Deleting the window makes the next offices() call build one that sees the new right.
    delete offices_.data();
    grantNewOffice();
    EXPECT_TRUE(offices().cmdNewOffice->isEnabled());

    QString proposed;
    // The click on New Office does not return while its dialog is open, so a timer has to find the
    // dialog and cancel it. An enabled OK button shows that the number has been proposed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmNewOffice*>(top);
                dialog && dialog->isVisible() && dialog->cmdOK->isEnabled()) { // proposed
                proposed = dialog->txtAccount->text();
                click(dialog->cmdCancel);
            }
    });
    poll.start(10);
    db().exec("insert into tblOffices (AccountCode, Name) values ('0041', 'Code 41')");
    click(offices().cmdNewOffice);
    EXPECT_EQ(proposed, "42");
    // Five offices are seeded and one was added above, so the cancelled dialog wrote none.
    EXPECT_EQ(scalar("select count(*) from tblOffices"), "6");
}

TEST_F(OfficesTest, CloseHidesWithItsTradersTheCloseBoxUnloads) {
    QPointer<frmOffice> w = &offices();
    openOffice("Chicago");
    click(w->cmdClose);
    EXPECT_FALSE(w->isVisible());
    // The close button merely hid the window: opening the form again returns the same object with
    // its traders still listed.
    EXPECT_EQ(forms::Open(qbtest::TestSession(), "frmOffice", forms::Mode::SingleRestored),
              w.data());
    EXPECT_EQ(traders(), QStringList{"T2|Tom Two|"});
    w->close();
    // The window is not destroyed at once by close(), so the test waits for the pointer to clear.
    // After that traders() builds a new window, which starts without any.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
    EXPECT_TRUE(traders().isEmpty());
}

TEST_F(OfficesTest, NewOfficeProposesTheNumberAfterTheHighestDigitCode) {
    // The codes pile up from pass to pass. With none there is no proposal; "0041" gives 42; "7"
    // changes nothing, as 41 is still the highest; after 32767 the field stays empty.
    const std::pair<const char*, QString> cases[] = {
        {nullptr, ""}, {"0041", "42"}, {"7", "42"}, {"32767", ""}};
    for (const auto& [code, proposed] : cases) {
        if (code)
            db().exec("insert into tblOffices (AccountCode, Name) values (?, 'Numbered')",
                      {QString(code)});
        // The dialog is never shown: building it is enough to start the lookup of the number.
        frmNewOffice dialog(qbtest::TestSession());
        ASSERT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(dialog.txtAccount->text(), proposed) << (code ? code : "none");
        EXPECT_TRUE(dialog.txtAccount->isReadOnly());
    }
}

TEST_F(OfficesTest, NewOfficeAsksForEveryField) {
    frmNewOffice dialog(qbtest::TestSession());
    dialog.show();
    ASSERT_TRUE(qbtest::WaitForOperations());
    typeInto(dialog.txtName, "Austin");
    typeInto(dialog.txtBrSeq, "0007");
    dialogs.expect("Please fill in all fields to add a new office"); // no digit code yet
    click(dialog.cmdOK);
    EXPECT_EQ(dialogs.boxes().back().title, "New Office");
    EXPECT_TRUE(dialog.isVisible());

    // The name takes 40 characters, while the five digits leave the "0007" already entered
    // unchanged.
    typeInto(dialog.txtName, QString(40, 'x'));
    typeInto(dialog.txtBrSeq, "12345");
    EXPECT_EQ(dialog.txtName->text().size(), 40);
    EXPECT_EQ(dialog.txtBrSeq->text(), "0007");
    EXPECT_EQ(scalar("select count(*) from tblOffices"), "5");
}

TEST_F(OfficesTest, NewOfficeIsAddedGrantedAndAudited) {
    // With 41 as the highest digit code the dialog proposes 42, the code checked below.
    db().exec("insert into tblOffices (AccountCode, Name) values ('0041', 'Code 41')");
    frmNewOffice dialog(qbtest::TestSession());
    dialog.show();
    ASSERT_TRUE(qbtest::WaitForOperations());
    typeInto(dialog.txtName, "Austin");
    typeInto(dialog.txtBrSeq, "0007");
    dialogs.expect("Office added.  You will need to log off and on to pick it up in the program.");
    click(dialog.cmdOK);
    EXPECT_EQ(dialogs.boxes().back().title, "OK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(column("select Name || '|' || BrSeq from tblOffices where AccountCode = '42'"),
              QStringList{"Austin|0007"});
    EXPECT_EQ(column("select adminUser from tblOfficePrivilege where AccountCode = '42'"),
              QStringList{"ADMIN"}); // the one administrator who takes new offices
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 14"),
              "Added office: 42, Austin, 0007");
}

TEST_F(OfficesTest, AFailedInsertOrGrantWritesNothingAndKeepsTheDialog) {
    // Added before any trigger exists, which would refuse this row too.
    db().exec("insert into tblOffices (AccountCode, Name) values ('0041', 'Code 41')");
    db().exec("create function test_refuse() returns trigger language plpgsql as $$ "
              "begin raise exception 'refused for the test'; end $$");
    // The first pass refuses the office itself. The second moves the trigger to
    // tblOfficePrivilege, so the office goes in and its grant fails; the office must then be
    // undone as well.
    for (const char* refusal :
         {"create trigger test_refuse before insert on tblOffices for each row "
          "execute function test_refuse()",
          "drop trigger test_refuse on tblOffices; "
          "create trigger test_refuse before insert on tblOfficePrivilege for each row "
          "execute function test_refuse()"}) {
        db().exec(refusal);
        frmNewOffice dialog(qbtest::TestSession());
        dialog.show();
        ASSERT_TRUE(qbtest::WaitForOperations());
        typeInto(dialog.txtName, "Austin");
        typeInto(dialog.txtBrSeq, "0007");
        dialogs.answer();
        click(dialog.cmdOK);
        EXPECT_TRUE(dialogs.boxes().back().text.contains("refused for the test"));
        EXPECT_TRUE(dialog.isVisible());
        // Had the first pass left its office behind, this count would be 1 rather than 0. The
        // audit entry must be missing too, since nothing was added.
        EXPECT_EQ(scalar("select count(*) from tblOffices where AccountCode = '42'"), "0");
        EXPECT_EQ(audits(AuditOfficeAdd), 0);
    }
}
