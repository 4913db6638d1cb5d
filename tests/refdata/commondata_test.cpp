/*
 * Checks the window that lists and changes the key/value pairs of the table CommonData, from the
 * click down to the stored row. A test opens the window, arms what the key/value dialog will be
 * given, scripts the answers to the message boxes and then clicks a button. That order matters,
 * because the dialog and the boxes come up while the click is still running. The outcome is read
 * from the boxes shown, the rows of the list and the table itself.
 */
#include "RefdataFixture.h"
#include "qb/frmCommonData.h"
#include "qb/frmKeyValueEditor.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace qb;

namespace {

class CommonDataTest : public RefdataTest {
protected:
    // The base class runs first, since it readies the database the rows go into. One value is
    // stored with blanks around it, so a test can tell the stored text from the trimmed one in the
    // list.
    void SetUp() override {
        RefdataTest::SetUp();
        db().exec("insert into CommonData (UserKey, UserValue) values ('ConfigServers', "
                  "' 127.0.0.2 '), ('UA_LockedVersion', '5.6.0')");
    }

    // The right is granted before the window is made, so that it is in place when the window loads
    // and sets its buttons.
    frmCommonData* openWithRight() {
        grant("frmCommonData", "cmdModify_CommonData");
        return open<frmCommonData>();
    }

    // The key/value dialog: types (or keeps) the texts, then OK or Cancel.
    static void answerEditor(const QString& key, const QString& value, bool ok = true,
                             bool* keyLocked = nullptr) {
        // The timer behind whenShown fires as soon as events run, which is meant to be inside the
        // open dialog. Anything that runs events between this call and the click would fire it
        // with no dialog there and fail the test. The texts are copied, but keyLocked is written
        // through, so the caller's bool must live until the dialog is answered.
        whenShown<frmKeyValueEditor>([=](frmKeyValueEditor* editor) {
            if (keyLocked)
                *keyLocked = !editor->txtKeyData->isEnabled();
            // A disabled box takes no keys, so for a locked key the argument key has no effect.
            if (editor->txtKeyData->isEnabled()) {
                editor->txtKeyData->clear();
                QTest::keyClicks(editor->txtKeyData, key);
            }
            editor->txtValueData->clear();
            QTest::keyClicks(editor->txtValueData, value);
            click(ok ? editor->cmdOK : editor->cmdCancel);
        });
    }

    // Gives empty text for an empty value and for a missing row alike; a test that must tell them
    // apart counts rows instead.
    QString stored(const QString& key) {
        return scalar("select UserValue from CommonData where UserKey = ?", {key});
    }

    // Compares the shown text with its letter case and gives null when no row matches.
    QTreeWidgetItem* row(frmCommonData* window, const QString& key) {
        for (int i = 0; i < window->ListView_CommonData->topLevelItemCount(); ++i)
            if (window->ListView_CommonData->topLevelItem(i)->text(0) == key)
                return window->ListView_CommonData->topLevelItem(i);
        return nullptr;
    }
};

} // namespace

TEST_F(CommonDataTest, ListsEveryPairTrimmedAndButtonsNeedTheRight) {
    // The window is deleted when it closes and is looked at after that, so a guarded pointer is
    // needed here.
    QPointer<frmCommonData> window = open<frmCommonData>();
    EXPECT_EQ(texts(window->ListView_CommonData),
              QStringList({"ConfigServers", "UA_LockedVersion"}));
    EXPECT_EQ(texts(window->ListView_CommonData, 1), QStringList({"127.0.0.2", "5.6.0"}));
    EXPECT_FALSE(window->cmdAdd_CommonData->isEnabled());
    EXPECT_FALSE(window->cmdEdit_CommonData->isEnabled());
    EXPECT_FALSE(window->cmdRemove_CommonData->isEnabled());
    EXPECT_TRUE(window->cmdClose_CommonData->isEnabled());
    click(window->cmdClose_CommonData);
    EXPECT_TRUE(window.isNull() || !window->isVisible()); // closing may unload it

    // The first window was made without the right, so the granted state is checked on a second
    // one.
    frmCommonData* allowed = openWithRight();
    EXPECT_TRUE(allowed->cmdAdd_CommonData->isEnabled());
    EXPECT_TRUE(allowed->cmdEdit_CommonData->isEnabled());
    EXPECT_TRUE(allowed->cmdRemove_CommonData->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(CommonDataTest, AddAsksWithTheTrimmedPairWritesItAndAppendsTheRow) {
    frmCommonData* window = openWithRight();
    // Both texts carry outer blanks, which must be gone in the question, the message and the
    // stored pair: "  555-0142  " becomes "555-0142".
    answerEditor("  UA_HelpDesk ", "  555-0142  ");
    dialogs.expect("Are you sure you want to add new\r\nKey   = UA_HelpDesk\r\nValue = "
                   "555-0142\r\nto 'CommonData' database?",
                   vbYes);
    dialogs.expect("Key: UA_HelpDesk\r\nValue: 555-0142\r\nadded successfully!");
    click(window->cmdAdd_CommonData);
    EXPECT_EQ(dialogs.boxes().at(0).title, "Add Common Data");
    EXPECT_EQ(dialogs.boxes().at(0).icon(), vbQuestion);
    EXPECT_EQ(dialogs.boxes().at(1).icon(), vbInformation);
    EXPECT_EQ(stored("UA_HelpDesk"), "555-0142");
    EXPECT_EQ(texts(window->ListView_CommonData).last(), "UA_HelpDesk");
    EXPECT_EQ(window->ListView_CommonData->currentItem(), row(window, "UA_HelpDesk"));
}

TEST_F(CommonDataTest, AddingAListedKeyChangesItsRowAndTheDatabaseHasOneRow) {
    frmCommonData* window = openWithRight();
    // The key differs from the listed ConfigServers in letter case alone and has to count as the
    // same key: the row keeps its first spelling and takes the new value.
    answerEditor("configservers", "127.0.0.3");
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdAdd_CommonData);
    EXPECT_EQ(texts(window->ListView_CommonData),
              QStringList({"ConfigServers", "UA_LockedVersion"}));
    EXPECT_EQ(row(window, "ConfigServers")->text(1), "127.0.0.3");
    // A third spelling finds exactly one row, so the table compares keys without letter case and
    // the add changed the existing row.
    EXPECT_EQ(count("select count(*) from CommonData where UserKey = 'CONFIGSERVERS'"), 1);
    EXPECT_EQ(stored("ConfigServers"), "127.0.0.3");
}

TEST_F(CommonDataTest, AnEmptyKeyIsRefusedBeforeTheQuestion) {
    frmCommonData* window = openWithRight();
    // The key is empty once trimmed. The one box scripted is the refusal, since the question must
    // not come up.
    answerEditor("   ", "value");
    dialogs.expect("Please enter a key.");
    click(window->cmdAdd_CommonData);
    EXPECT_EQ(count("select count(*) from CommonData"), 2);
    EXPECT_EQ(window->ListView_CommonData->topLevelItemCount(), 2);
}

TEST_F(CommonDataTest, CancelClosingOrNoWritesNothing) {
    frmCommonData* window = openWithRight();
    answerEditor("NEWKEY", "1", false);
    click(window->cmdAdd_CommonData);
    // answerEditor ends with OK or Cancel, so leaving by the close box needs its own steps.
    whenShown<frmKeyValueEditor>([](frmKeyValueEditor* editor) {
        QTest::keyClicks(editor->txtKeyData, "NEWKEY");
        editor->close(); // the close box
    });
    click(window->cmdAdd_CommonData);
    // The dialog has now been left twice without OK, and neither way may reach the question. The
    // third round does reach it and is answered No.
    EXPECT_TRUE(dialogs.boxes().empty());
    answerEditor("NEWKEY", "1");
    dialogs.answer(vbNo);
    click(window->cmdAdd_CommonData);
    EXPECT_EQ(count("select count(*) from CommonData where UserKey = 'NEWKEY'"), 0);
    EXPECT_EQ(window->ListView_CommonData->topLevelItemCount(), 2);
}

TEST_F(CommonDataTest, EditLocksTheKeyAndWritesTheNewValueForIt) {
    frmCommonData* window = openWithRight();
    dialogs.expect("Invalid Selection!");
    click(window->cmdEdit_CommonData);

    clickRow(window->ListView_CommonData, row(window, "UA_LockedVersion"));
    bool locked = false;
    // The key box is disabled, so "ignored" is not typed and the question still names
    // UA_LockedVersion.
    answerEditor("ignored", " 5.7.0 ", true, &locked);
    dialogs.expect("Are you sure you want to modify value\r\nKey   = UA_LockedVersion\r\nValue = "
                   "5.7.0\r\nto 'CommonData' database?",
                   vbYes);
    dialogs.expect("Key: UA_LockedVersion\r\nValue: 5.7.0\r\nchanged successfully!");
    click(window->cmdEdit_CommonData);
    EXPECT_TRUE(locked);
    // Box 0 was "Invalid Selection!", which makes the question box 1.
    EXPECT_EQ(dialogs.boxes().at(1).title, "Modify Common Data");
    EXPECT_EQ(stored("UA_LockedVersion"), "5.7.0");
    EXPECT_EQ(row(window, "UA_LockedVersion")->text(1), "5.7.0");

    // A value emptied in the dialog is written empty, not removed.
    answerEditor("", "");
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdEdit_CommonData);
    // The condition on the value proves a row with empty text, which stored() could not tell from
    // NULL or a missing row.
    EXPECT_EQ(count("select count(*) from CommonData where UserKey = 'UA_LockedVersion' and "
                    "UserValue = ''"),
              1);
}

TEST_F(CommonDataTest, RemovePassesTheShownValue) {
    // The spy records the call and then runs the real procedure, so both the arguments and the
    // removal can be checked.
    spyOn("UA_DeleteGlobalConfiguration",
          "Key varchar(50), Value varchar(250), out return_value integer", "", "Key, Value");
    frmCommonData* window = openWithRight();
    clickRow(window->ListView_CommonData, row(window, "ConfigServers"));
    dialogs.expect("Are you sure you want to remove\r\nKey   = ConfigServers\r\nValue = "
                   "127.0.0.2\r\nfrom 'CommonData' database?",
                   vbNo);
    click(window->cmdRemove_CommonData);
    EXPECT_TRUE(calls("UA_DeleteGlobalConfiguration").isEmpty());

    dialogs.answer(vbYes).expect("Key: ConfigServers\r\nValue: 127.0.0.2\r\nremoved successfully!");
    click(window->cmdRemove_CommonData);
    // The table holds the value with blanks around it, but the call carries the text of the list.
    // The row goes all the same, so the removal does not need the two to be equal.
    EXPECT_EQ(calls("UA_DeleteGlobalConfiguration"), QStringList({"ConfigServers|127.0.0.2"}));
    EXPECT_EQ(texts(window->ListView_CommonData), QStringList({"UA_LockedVersion"}));
    EXPECT_EQ(count("select count(*) from CommonData"), 1);
}

TEST_F(CommonDataTest, AFailingWriteShowsOnlyTheErrorBox) {
    // The trigger is made after SetUp has inserted its rows, which it would have refused. Reading
    // does not fire it, so the window still loads its list.
    db().exec("create function qb_refuse() returns trigger language plpgsql as $$ begin "
              "raise exception 'CommonData is read-only today'; end $$");
    db().exec("create trigger qb_refuse before insert or update or delete on CommonData for each "
              "row execute function qb_refuse()");
    frmCommonData* window = openWithRight();
    clickRow(window->ListView_CommonData, row(window, "UA_LockedVersion"));

    answerEditor("", "9.9.9");
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdEdit_CommonData);
    answerEditor("NEWKEY", "1");
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdAdd_CommonData);
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdRemove_CommonData);

    // Three attempts give two boxes each: the questions at 0, 2 and 4, the errors at 1, 3 and 5.
    // The size is asserted first so that those positions exist.
    ASSERT_EQ(dialogs.boxes().size(), 6u);
    for (size_t box : {1u, 3u, 5u}) {
        EXPECT_TRUE(dialogs.boxes().at(box).text.startsWith("The following Error occurred:"));
        EXPECT_TRUE(dialogs.boxes().at(box).text.contains("CommonData is read-only today"));
    }
    EXPECT_EQ(texts(window->ListView_CommonData),
              QStringList({"ConfigServers", "UA_LockedVersion"}));
    EXPECT_EQ(row(window, "UA_LockedVersion")->text(1), "5.6.0");
}

TEST_F(CommonDataTest, ARefusedKeyIsAFailure) {
    // A key of blanks only reaches the list as an empty key; the procedures refuse it.
    db().exec("insert into CommonData (UserKey, UserValue) values (' ', 'odd')");
    frmCommonData* window = openWithRight();
    clickRow(window->ListView_CommonData, row(window, ""));
    answerEditor("", "new");
    dialogs.answer(vbYes).answer(vbOK);
    click(window->cmdEdit_CommonData);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes().at(1).text.startsWith("The following Error occurred:"));
    // The refusal shows as the procedure's return value, here 1, and ends in the same kind of box
    // as an error raised by the database.
    EXPECT_TRUE(dialogs.boxes().at(1).text.contains("return value 1"));
    EXPECT_EQ(row(window, "")->text(1), "odd");
}
