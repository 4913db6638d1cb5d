/*
 * Checks the contact list and the details window, from the menu or a double click through to the
 * rows of tblContacts. The list finds, deletes and opens contacts; the details window shows one
 * contact and updates or adds it. Prompts and message boxes come up while a command runs, so they
 * are scripted before it is chosen. Passwords are stored encrypted, so tests read them back
 * through the detail procedure or decrypt them with the database's key.
 */
#include "RefdataFixture.h"
#include "qb/Forms.h"
#include "qb/frmContacts.h"
#include "qb/frmPrompt.h"
#include "qbtest/TestDatabase.h"
#include "qbtest/TestSession.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace qb;

namespace {

class ContactsTest : public RefdataTest {
protected:
    // The ids are added out of order and in mixed letter case, so that a sorted list is seen to be
    // sorted without regard to case. They go in through the procedure, which stores the password
    // in its encrypted form. NULLS is written straight to the table with nothing but its id.
    void SetUp() override {
        RefdataTest::SetUp();
        for (const char* id : {"BRACKEN", "alder", "CINDER", "ABBOT"})
            cn().call("USP_InsertNewContact",
                      {QString(id), "Rep " + QString(id), "555-0101", "555-0102", "555-0103", "L-1",
                       "555-0109", "site.example", "webuser", "Secret#1"});
        db().exec("insert into tblContacts (Contact) values ('NULLS')");
    }

    frmContacts* list() {
        auto* window = open<frmContacts>();
        return window;
    }

    // Clicks the place the command takes on the menu bar, so it works for commands that stand on
    // the bar itself, not for entries of a submenu. settle() then runs the queued calls and
    // deferred deletions the command left behind.
    static void choose(frmContacts* window, QAction* command) {
        QTest::mouseClick(window->menuBar, Qt::LeftButton, {},
                          window->menuBar->actionGeometry(command).center());
        settle();
    }

    // Has to be called right before the command that opens the prompt, since its timer expects the
    // prompt to be the active modal window. The text is typed without clearing the box first.
    static void answerPrompt(const QString& typed, bool ok = true) {
        whenShown<frmPrompt>([=](frmPrompt* prompt) {
            QTest::keyClicks(prompt->txtValue, typed);
            click(ok ? prompt->cmdOK : prompt->cmdCancel);
        });
    }

    // Matches the whole id with its letter case and gives null when it is not listed.
    static QTreeWidgetItem* rowOf(frmContacts* window, const QString& id) {
        const auto found = window->lvContacts->findItems(id, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The id and the mode are set before show(), because loading the window uses them. Mode 0
    // shows an existing contact for updating and mode 1 starts a new one. The window comes from
    // the forms service and is not added to the fixture's own list of windows.
    frmContactDetails* details(const QString& id, int mode) {
        auto& window = forms::New<frmContactDetails>(qbtest::TestSession());
        window.contactName = id;
        window.formMode = mode;
        window.show();
        waitForWork();
        return &window;
    }

    // Finds the details windows among the loaded forms of the session, since those opened by the
    // list are not handed to the test.
    QList<frmContactDetails*> detailWindows() {
        QList<frmContactDetails*> found;
        for (QWidget* window : forms::Loaded(qbtest::TestSession()))
            if (auto* typed = qobject_cast<frmContactDetails*>(window))
                found.append(typed);
        return found;
    }
};

} // namespace

TEST_F(ContactsTest, ListsTheIdsSortedAndFindsByTheBeginningInAnyCase) {
    frmContacts* window = list();
    EXPECT_EQ(texts(window->lvContacts),
              QStringList({"ABBOT", "alder", "BRACKEN", "CINDER", "NULLS"}));
    EXPECT_TRUE(window->lvContacts->isHeaderHidden());

    // The search takes the first id in the list that begins with the typed text: "A" finds ABBOT,
    // which stands before alder. "DER" occurs only inside alder and CINDER and finds nothing.
    const struct {
        const char* typed;
        const char* selected; // nullptr: not found
    } cases[] = {{"al", "alder"},
                 {"A", "ABBOT"},
                 {"cin", "CINDER"},
                 {"DER", nullptr},
                 {"bracken1", nullptr}};
    for (const auto& c : cases) {
        // A selection left from the case before could pass for a hit, or spoil the check that
        // nothing was found.
        window->lvContacts->clearSelection();
        answerPrompt(c.typed);
        if (!c.selected)
            dialogs.expect("Specified contact cannot be found");
        choose(window, window->mnuFindContact);
        if (c.selected) {
            ASSERT_EQ(window->lvContacts->selectedItems().size(), 1) << c.typed;
            EXPECT_EQ(window->lvContacts->selectedItems().first()->text(0), c.selected);
        } else {
            EXPECT_TRUE(window->lvContacts->selectedItems().isEmpty()) << c.typed;
        }
    }
    answerPrompt("b", false); // Cancel finds nothing and says nothing
    choose(window, window->mnuFindContact);
    // Two of the searches found nothing and showed a box; the cancelled one adds none.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

// The window opens with the focus in its list, so the arrows and Enter work at once.
TEST_F(ContactsTest, OpensWithTheFocusInItsList) {
    frmContacts* window = list();
    window->activateWindow();
    // Qt reports a focus widget only while a window of the application is active, so the test
    // waits for that before asking.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), window->lvContacts);
    QTest::keyClick(window->lvContacts, Qt::Key_Down);
    EXPECT_NE(window->lvContacts->currentItem(), nullptr);
}

TEST_F(ContactsTest, DeleteWarnsWithoutASelectionAndReloadsAfterEitherAnswer) {
    frmContacts* window = list();
    dialogs.expect("You have to select a contact to delete");
    choose(window, window->mnuDelete);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);

    // The list does not know of this row yet. Its turning up after the answer No shows that the
    // list was read again although nothing was deleted.
    db().exec("insert into tblContacts (Contact) values ('ZED')"); // added elsewhere
    clickRow(window->lvContacts, rowOf(window, "BRACKEN"));
    dialogs.expect("Are you sure you want to delete this contact?", vbNo);
    choose(window, window->mnuDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Delete");
    EXPECT_TRUE(texts(window->lvContacts).contains("ZED"));
    EXPECT_TRUE(texts(window->lvContacts).contains("BRACKEN"));

    // The list has been reloaded, so the row is looked up and clicked again instead of being kept
    // from before.
    clickRow(window->lvContacts, rowOf(window, "BRACKEN"));
    dialogs.answer(vbYes);
    choose(window, window->mnuDelete);
    EXPECT_FALSE(texts(window->lvContacts).contains("BRACKEN"));
    EXPECT_EQ(count("select count(*) from tblContacts where Contact = 'BRACKEN'"), 0);
}

TEST_F(ContactsTest, ADoubleClickOpensTheDetailsAndSeveralStayOpen) {
    frmContacts* window = list();
    for (const char* id : {"alder", "CINDER"}) {
        QTreeWidgetItem* row = rowOf(window, id);
        clickRow(window->lvContacts, row);
        // A list gets its mouse events through its viewport, and visualItemRect gives the row's
        // place in the viewport's coordinates.
        QTest::mouseDClick(window->lvContacts->viewport(), Qt::LeftButton, {},
                           window->lvContacts->visualItemRect(row).center());
        settle();
    }
    const QList<frmContactDetails*> open = detailWindows();
    // The count is asserted before the windows are used by position. The checks below expect them
    // in the order they were opened.
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0]->txtContactID->text(), "alder");
    EXPECT_EQ(open[0]->txtContactName->text(), "Rep alder");
    // The box holds the readable password, decrypted by the database, and only its display is
    // masked.
    EXPECT_EQ(open[0]->txtPassword->text(), "Secret#1");
    EXPECT_EQ(open[0]->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(open[1]->txtContactID->text(), "CINDER");
    EXPECT_EQ(open[0]->cmdAdd->text(), "&Update");
    EXPECT_FALSE(open[0]->cmdAdd->isEnabled());
    EXPECT_TRUE(open[0]->isVisible() && open[1]->isVisible());
}

TEST_F(ContactsTest, ADoubleClickOnAnEmptyListOpensNothing) {
    db().exec("delete from tblContacts");
    frmContacts* window = list();
    // The point lies near the top left, where a first row would be, but there is no row to open.
    QTest::mouseDClick(window->lvContacts->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_TRUE(detailWindows().isEmpty());
}

TEST_F(ContactsTest, NullsShowEmptyAndAnUnknownIdOpensEmptyWithUpdateDisabled) {
    frmContactDetails* nulls = details("NULLS", 0);
    EXPECT_EQ(nulls->txtContactID->text(), "NULLS");
    EXPECT_EQ(nulls->txtPassword->text(), "");
    EXPECT_EQ(nulls->txtWebsite->text(), "");

    // An id that does not exist is not reported: the window opens with all its boxes empty, the id
    // box included, and Update disabled.
    frmContactDetails* unknown = details("GONE", 0);
    for (QLineEdit* box : unknown->findChildren<QLineEdit*>())
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_EQ(unknown->cmdAdd->text(), "&Update");
    EXPECT_FALSE(unknown->cmdAdd->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ContactsTest, TypingEnablesUpdateButNeverTypesOverTheShownId) {
    frmContactDetails* window = details("CINDER", 0);
    QTest::keyClicks(window->txtContactID, "X");
    QTest::keyClick(window->txtContactID, Qt::Key_Backspace);
    EXPECT_EQ(window->txtContactID->text(), "CINDER");
    // X and Backspace, had both been accepted, would also leave CINDER in the box. The disabled
    // button shows that the keys did not count as typing.
    EXPECT_FALSE(window->cmdAdd->isEnabled());
    QTest::keyClick(window->txtWebsite, Qt::Key_Delete); // types no character
    QTest::keyClick(window->txtWebsite, Qt::Key_Left);
    EXPECT_FALSE(window->cmdAdd->isEnabled());

    window->txtWebsite->clear();
    QTest::keyClicks(window->txtWebsite, "cinder.example");
    EXPECT_TRUE(window->cmdAdd->isEnabled());
    dialogs.expect("Contact Information has been updated");
    click(window->cmdAdd);
    EXPECT_FALSE(window->cmdAdd->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(scalar("select Website from tblContacts where Contact = 'CINDER'"), "cinder.example");
    // The update sends the whole contact, so a field that was not touched must keep its value.
    EXPECT_EQ(scalar("select Representative from tblContacts where Contact = 'CINDER'"),
              "Rep CINDER");
}

TEST_F(ContactsTest, ATooLongTextKeepsTheTypedTexts) {
    // 26 characters each, one more than the procedures take; the password is
    // checked too, though its column holds the encrypted form.
    const char* const tooLong = "555-0101 extension 1234567";
    const char* const cases[] = {"txtContactNumber", "txtPassword"};
    // Each round opens its own window on the same contact, so the text refused in one box does not
    // affect the next.
    for (const char* box : cases) {
        frmContactDetails* window = details("alder", 0);
        auto* edit = window->findChild<QLineEdit*>(box);
        edit->clear();
        QTest::keyClicks(edit, tooLong);
        dialogs.answer(vbOK);
        click(window->cmdAdd);
        ASSERT_FALSE(dialogs.boxes().empty()) << box;
        EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:")) << box;
        // After the error the typed text is still there and the button still enabled, so the user
        // can shorten the text and try again.
        EXPECT_EQ(edit->text(), tooLong) << box;
        EXPECT_TRUE(window->cmdAdd->isEnabled()) << box;
        EXPECT_TRUE(window->isVisible()) << box;
        window->close();
    }
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(scalar("select ContactNumber from tblContacts where Contact = 'alder'"), "555-0101");
    // The column holds the encrypted form, so the old password is read through the procedure that
    // decrypts it.
    EXPECT_EQ(scalar("select WebPassword from usp_UAD_GetContactDetail('alder')"), "Secret#1");
}

TEST_F(ContactsTest, NewContactIsAddedWithItsPasswordEncrypted) {
    frmContacts* window = list();
    choose(window, window->mnuContact);
    const QList<frmContactDetails*> open = detailWindows();
    ASSERT_EQ(open.size(), 1);
    frmContactDetails* details = open.first();
    EXPECT_EQ(details->cmdAdd->text(), "&Add");
    EXPECT_FALSE(details->cmdAdd->isEnabled());
    QTest::keyClicks(details->txtContactID, "DUSK");
    QTest::keyClicks(details->txtUserID, "qbdesk");
    QTest::keyClicks(details->txtPassword, "Dusk#Pass 9");
    dialogs.expect("New contact has been successfully added");
    click(details->cmdAdd);

    // Stored encrypted with the database's key, readable only with it.
    EXPECT_EQ(count("select count(*) from tblContacts where Contact = 'DUSK' and "
                    "position(convert_to('Dusk#Pass', 'UTF8') in WebPassword) = 0"),
              1);
    EXPECT_EQ(scalar("select pgp_sym_decrypt(WebPassword, ?) from tblContacts where Contact = "
                     "'DUSK'",
                     {qbtest::contactsKey()}),
              "Dusk#Pass 9");
    // The id is asked for in lower case and still finds DUSK, and the window's password comes back
    // unchanged, blank included.
    EXPECT_EQ(scalar("select WebPassword from usp_UAD_GetContactDetail('dusk')"), "Dusk#Pass 9");

    // Typing enables Add again; the id exists now and is refused, the button stays enabled.
    EXPECT_FALSE(details->cmdAdd->isEnabled());
    // The window still adds after a successful add, so a second click tries to insert the same id
    // again.
    QTest::keyClicks(details->txtContactName, "x");
    dialogs.answer(vbOK);
    click(details->cmdAdd);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("already exists"));
    EXPECT_TRUE(details->cmdAdd->isEnabled());
}

TEST_F(ContactsTest, WithoutTheKeyNothingIsStoredInClear) {
    db().cluster().adminExec("alter database " + db().name() + " set qb.contacts_key = ''");
    // A setting made with "alter database" applies to sessions started afterwards, so a pooled
    // session would go on with the key it began with.
    ado::ClosePooledSessions(); // the window's connections are new sessions
    frmContactDetails* window = details("", 1);
    QTest::keyClicks(window->txtContactID, "NOKEY");
    QTest::keyClicks(window->txtPassword, "Clear#1");
    dialogs.answer(vbOK);
    click(window->cmdAdd);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("qb.contacts_key"));
    // The refusal concerns the whole contact: no row is left behind, not even one without a
    // password.
    EXPECT_EQ(count("select count(*) from tblContacts where Contact = 'NOKEY'"), 0);
}
