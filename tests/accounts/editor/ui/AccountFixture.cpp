/*
 * Drives the account editor through real key and mouse events against test databases. Set-up fills
 * in ALICE's data and points the session at a second database. The saving helpers queue the dialog
 * answers first, then send the click or key that starts the save. save waits for the operations to
 * finish, while updateUntilHeld returns with the save blocked on a lock, from where cancelByKey
 * can end it. The remaining helpers read back what was sent or stored.
 */
#include "AccountFixture.h"

#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QPushButton>

#include <QTest>

using namespace qb;

void AccountTest::SetUp() {
    // The base set-up comes first because the update below needs ALICE's row to exist. Without it
    // the update would change nothing and raise no error.
    SectionsTest::SetUp();
    web = std::make_unique<qbtest::TestDatabase>("webperms");
    qbtest::TestSession().sWebDB = web->connectionString();
    db().exec(R"(
        update tblUser set DefaultShares = 1000, SecondaryMaxShareQuantity = 0, MaxContracts = 10,
                           SecondaryMaxFloatingBP = 4, ShortRequestRateLimit = 500, QBTOptionsLevel = 2,
                           OptApprLevel = ' 3 ', OrderCapacity = 'A', NYSE_VAN = 'VAN1',
                           Notes = 'call||me|later'
         where TraderID = 'ALICE';
        insert into tblTraderContact (TraderID, PrimaryEmail) values ('ALICE', 'alice@example.com');
        insert into tblAccountBalances (TraderID, Equity, Requirement) values ('ALICE', 262500.4, null);
        insert into tblAddress70A (TraderID, Account, AccountType) values ('ALICE', '4AL1', 'mgn');
        insert into tblAllowedPlatform (TraderID, AllowedPlatform) values ('ALICE', 'W|QB|M');
        insert into tblLastLogin (TraderID, LastLoginTime) values ('ALICE', '2026-03-01 14:05:09');
        insert into tblAllTraders (TraderID, Formula, Delta, SubAccount) values ('ALICE', 2.5, 25000, 'N');
        insert into Configuration (UserID, UserKey, UserValue) values ('ALICE', 'BPFloatingMultiple', '2');
        insert into tblTraderThreshold (MPID, MaxBP) values ('QBTR', 2000000);
    )");
}

void AccountTest::TearDown() {
    // The base is torn down while the web database still exists, since the session was given its
    // connection string.
    SectionsTest::TearDown();
    web.reset();
}

void AccountTest::retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // Waiting here lets anything started by the emptied box finish before the new text arrives, so
    // the two changes do not overlap.
    qbtest::WaitForOperations();
    QTest::keyClicks(box, text);
    qbtest::WaitForOperations();
}

void AccountTest::save(const QStringList& boxes) {
    // The answers are in place before the click, because the click starts the save that asks for
    // them. The question carries the editor's current user, not a fixed name.
    dialogs.expect("Are you sure you want to save all the changes for " + editor().msUser + "?",
                   vbYes);
    for (const QString& box : boxes)
        dialogs.expect(box);
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
}

QStringList AccountTest::updateTexts() const {
    QStringList texts;
    // Latin-1 maps each byte to one character, so no byte of a datagram is lost in the conversion.
    for (const QByteArray& datagram : updateChannel->datagrams())
        texts << QString::fromLatin1(datagram);
    return texts;
}

QStringList AccountTest::adminTexts() const {
    QStringList texts;
    for (const QByteArray& datagram : adminChannel->datagrams())
        texts << QString::fromLatin1(datagram);
    return texts;
}

QString AccountTest::storedText(const QString& column, const QString& trader) {
    // A column name cannot be bound as a parameter and is joined into the statement below, so only
    // names listed here are accepted. The trader is bound as usual.
    static const QStringList allowed = {"Name",
                                        "DefaultShares",
                                        "BeginningBalance",
                                        "Notes",
                                        "ShortRequestRateLimit",
                                        "QBTOptionsLevel",
                                        "SecondaryMaxShareQuantity",
                                        "NYSE_VAN",
                                        "AccountCode",
                                        "Firm",
                                        "OrderCapacity",
                                        "MaxContracts",
                                        "SecondaryMaxFloatingBP"};
    if (!allowed.contains(column)) {
        // The failure is recorded without leaving the function, because the ASSERT macros need a
        // void return type. The caller gets an empty string and goes on.
        ADD_FAILURE() << "column not in the list: " << column.toStdString();
        return {};
    }
    return scalar("select " + column + "::text from tblUser where TraderID = ?", {trader});
}

bool AccountTest::aStatementWaitsOnALock() {
    return QTest::qWaitFor(
        [this] {
            // Filtering by database name keeps lock waits elsewhere on the server from counting.
            // Polling through qWaitFor keeps events running, so the save can move on to its lock.
            return count("select count(*) from pg_stat_activity where datname = ? and "
                         "wait_event_type = 'Lock'",
                         {db().name()}) > 0;
        },
        30000);
}

void AccountTest::showActiveEditor() {
    startMessaging();
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    // A failed assertion leaves only this function, so the account is not loaded but the calling
    // test carries on unless it checks for the failure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    showAccount("ALICE");
}

bool AccountTest::updateUntilHeld(int answers) {
    dialogs.takeActivation();
    editor().cmdUpdate->setFocus();
    dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
    for (int i = 0; i < answers; ++i)
        dialogs.answer();
    // On true the save is still running, so the test has to release the lock or cancel before it
    // ends.
    QTest::keyClick(editor().cmdUpdate, Qt::Key_Space);
    return aStatementWaitsOnALock();
}

bool AccountTest::cancelByKey(const std::function<void()>& afterKey) {
    QPushButton* cancel = editor().work().cancelButton();
    // keyClick delivers to the button whatever has the focus, so the focus is checked separately.
    // Without this a focus left elsewhere would go unnoticed.
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == cancel; }, 5000))
        return false;
    QTest::keyClick(cancel, Qt::Key_Space);
    // Runs between the cancel and the wait, which is the place to release a lock that keeps the
    // save from ending.
    if (afterKey)
        afterKey();
    // The result is kept so that the activation setting can be switched back before returning,
    // whether or not the save ended.
    const bool ended = qbtest::WaitForOperations();
    dialogs.takeActivation(false);
    return ended;
}
