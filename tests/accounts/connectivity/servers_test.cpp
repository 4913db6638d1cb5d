// The Servers section and its dialog diaServers.
#include "ConnectivityFixture.h"

#include "qb/Marks.h"
#include "qb/diaServers.h"
#include "qb/fraServers.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

// Drives the Servers section and its dialog with mouse and key events, then compares the visible
// rows, their marks and the stored keys. keys() writes a trader's settings to the database and
// show() loads them into the section, so a test calls them in that order. Handlers for the dialog
// and answers for message boxes are queued before the click or key that brings them up. A changed
// row carries a mark that a save clears, and several tests follow that mark.
class ServersTest : public ConnectivityTest {
protected:
    fraServers& servers() { return *editor().sectionOf<fraServers>(); }
    // Goes to the row with the arrow keys, then presses Enter.
    static void enterOnRow(QTreeWidget* list, const QString& name) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        // The row count bounds the walk, so a missing name ends at the assertion below and not in
        // an endless loop. The list must hold at least one row, because the current item is read
        // without a check.
        for (int i = 0; i < list->topLevelItemCount() && list->currentItem()->text(0) != name; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // A failed ASSERT returns from this helper alone: Enter is not sent, but the calling test
        // goes on.
        ASSERT_EQ(list->currentItem()->text(0), name);
        QTest::keyClick(list, Qt::Key_Return);
        qbtest::WaitForOperations();
    }
    // Each row as "name|ip|port|ssl", in list order.
    static QStringList rows(const QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            out << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join('|');
        }
        return out;
    }
    static QStringList entries(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    static QString dialogState(const diaServers& d) {
        // Indexed by Qt::CheckState, where 0 is unchecked, 1 partially checked and 2 checked; the
        // partial state is the grey one.
        const char* ssl[] = {"unchecked", "grey", "checked"};
        return QStringList{d.cboServerName->currentText(), d.txtIPAddr->text(), d.txtPort->text(),
                           ssl[d.chkSSL->checkState()]}
            .join('|');
    }
    void keys(const QString& trader, const QList<QPair<QString, QString>>& stored) {
        // Clears the trader's earlier server keys first, so the list passed in is all that remains
        // of them. An empty list leaves the trader without servers; keys outside SRV% stay.
        db().exec("delete from Configuration where UserID = ? and qb_like(UserKey, 'SRV%')",
                  {trader});
        for (const auto& [key, value] : stored)
            db().exec("insert into Configuration (UserID, UserKey, UserValue) values (?, ?, ?)",
                      {trader, key, value});
    }
    // The mark of a row in the trader's own list: 0 as loaded or saved, 1 once it was added,
    // edited or overwritten by a copy.
    int rowTag(const QString& name) { return marks::RowTag(row(servers().lvServerSettings, name)); }
    // Types an id into the Trader Id box and presses a key there.
    void lookUpOther(const QString& typed, Qt::Key key = Qt::Key_Return) {
        QLineEdit* box = servers().txtTargetQBId;
        // Typing inserts into what the box holds, so the text of an earlier search has to go
        // first.
        box->clear();
        QTest::keyClicks(box, typed);
        qbtest::WaitForOperations();
        QTest::keyClick(box, key);
        // Waits for the search itself, so that the caller's checks see the finished list.
        qbtest::WaitForOperations();
    }
    static void ok(diaServers& d) { QTest::mouseClick(d.OKButton, Qt::LeftButton); }
};

TEST_F(ServersTest, StoredKeysBecomeRowsByTheirLastPart) {
    // The part behind the last underscore is the server type and decides the row. SRV_Port_Order,
    // for example, fills the port of the row shown as Executor, while the VPNQuote key gives no
    // row. Addresses lose their outer blanks, and SSL shows Yes for 1, No for 0 and blank for
    // other values.
    struct Case {
        QList<QPair<QString, QString>> stored;
        QStringList shown;
    } cases[] = {
        {{{"SRV_Port_Quote", "11122"}}, {"Quote Server||11122|"}},
        {{{"SRV_Ip_VPNQuote", "127.0.0.9"}, {"SRV_Port_Order", "11141"}}, {"Executor||11141|"}},
        // The prefix-SSL-IP form sets nothing but makes its row appear.
        {{{"SRV_SSL_IP_Scanner", "127.0.0.8"}}, {"Scanner|||"}},
        // A type outside the table shows its key; an odd SSL value shows blank.
        {{{"SRV_Ip_Chart", "127.0.0.7"}, {"SRV_Port_Chart", "900"}, {"SRV_SSL_Chart", "Y"}},
         {"Chart|127.0.0.7|900|"}},
        {{{"SRV_Ip_Order|SSL", " 127.0.0.6 "}, {"SRV_SSL_Order|SSL", "1"}, {"SRV_ssl_News", "0"}},
         {"Order|SSL|127.0.0.6||Yes", "News Server|||No"}},
        // A field that is none of the three still yields its row.
        {{{"SRV_Name_RandF", "x"}, {"SRV_SSL_RandF", "2"}}, {"RandF|||"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Each round replaces CAROL's keys and loads again. The last case has no keys, so the row
        // of the case before must disappear.
        keys("CAROL", c.stored);
        show("CAROL", 4);
        EXPECT_EQ(rows(servers().lvServerSettings), c.shown) << c.shown.join(',').toStdString();
        // The dictionary must keep step with the list, with one entry per row and none left from
        // an earlier load.
        EXPECT_EQ(servers().dictServerRows.Count(), c.shown.size());
    }
    // SSL in second place with more parts behind it is found in any case and returned in upper
    // case. As the last part, whether second or third, it gives an empty string.
    EXPECT_EQ(fraServers::GetSslKeyPart({"SRV", "ssl", "Ip", "Quote"}), "SSL");
    EXPECT_EQ(fraServers::GetSslKeyPart({"SRV", "SSL"}), "");
    EXPECT_EQ(fraServers::GetSslKeyPart({"SRV", "Ip", "SSL"}), "");
    // Loading rows is not a change, so the reminder to save stays hidden.
    EXPECT_FALSE(servers().lblSaveChanges->isVisible());
}

TEST_F(ServersTest, AKeyWithoutUnderscoreStopsTheLoadWithTheErrorBox) {
    // Replaces the procedure by one with fixed rows. SRVNEWS stands between two well-formed keys
    // to show both sides of the stop: the row before it stays, and the News port behind it is not
    // read.
    db().exec(R"(
        create or replace function UAD_GetUserServerConfig(TraderID varchar(8))
        returns table ("userkey" varchar, "UserValue" varchar) language sql as $$
            values ('SRV_Port_Quote'::varchar, '11122'::varchar), ('SRVNEWS', '1'),
                   ('SRV_Port_News', '6010')
        $$)");
    dialogs.answer();
    show("ALICE", 4);
    // An ASSERT, because the next line reads the first box and needs it to exist.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(rows(servers().lvServerSettings), QStringList{"Quote Server||11122|"});
    EXPECT_TRUE(loaded("LoadQuellborneConfig"));
}

TEST_F(ServersTest, AddServerOffersTheFreeTypesAndFillsTheirDefaults) {
    db().exec("insert into CommonData (UserKey, UserValue) values "
              "('SRV_IP_Quote|SSL', ' 127.0.0.34 '), ('SRV_IP_Order', '127.0.0.32')");
    keys("BOB", {{"SRV_Port_Quote", "11122"}});
    show("BOB", 4);
    QStringList offered;
    QStringList states;
    ModalScript script;
    // The handler runs while the dialog is up and has to end by closing it. It collects the
    // choices and field states in the outer lists, which are compared after the dialog is gone.
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        EXPECT_EQ(d.windowTitle(), "Server Address Change");
        offered = entries(d.cboServerName);
        states << dialogState(d);
        pick(d.cboServerName, "Executor");
        states << dialogState(d);
        pick(d.cboServerName, "Quote|SSL");
        states << dialogState(d);
        retype(d.txtIPAddr, "127.0.0.50");
        pick(d.cboServerName, "Quote|SSL"); // the same entry keeps what was typed
        states << dialogState(d);
        // This type has no default address or port, so picking it must clear the typed address,
        // the old port and the SSL check.
        pick(d.cboServerName, "Quote|VPN");
        states << dialogState(d);
        // Here a default port exists but no common address, so the address stays blank beside
        // 11110.
        pick(d.cboServerName, "PortfolioMargin|SSL");
        states << dialogState(d);
        pick(d.cboServerName, "Quote|SSL");
        ok(d);
    });
    QTest::mouseClick(servers().cmdAddServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Quote Server is missing because BOB already has that row; Quote|SSL and Quote|VPN count as
    // types of their own and stay on offer.
    QStringList expected = {"Executor",      "News Server",
                            "Ticker Alert",  "RandF",
                            "History Chart", "Market",
                            "Market|VPN",    "Scanner",
                            "Scanner|VPN",   "PortfolioMargin",
                            "HistChart|SSL", "News|SSL",
                            "Order|SSL",     "PortfolioMargin|SSL",
                            "Quote|SSL",     "RandF|SSL",
                            "Scanner|SSL",   "TickerAlert|SSL",
                            "Quote|VPN"};
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(states, (QStringList{"|||unchecked", "Executor|127.0.0.32|11141|unchecked",
                                   "Quote|SSL|127.0.0.34|11122|checked",
                                   "Quote|SSL|127.0.0.50|11122|checked", "Quote|VPN|||unchecked",
                                   "PortfolioMargin|SSL||11110|checked"}));
    EXPECT_EQ(rows(servers().lvServerSettings),
              (QStringList{"Quote Server||11122|", "Quote|SSL|127.0.0.34|11122|Yes"}));
    // Only the added row is marked. The section carries its own mark as well, and with it the
    // Update button becomes available.
    EXPECT_EQ(rowTag("Quote|SSL"), 1);
    EXPECT_EQ(rowTag("Quote Server"), 0);
    EXPECT_EQ(tag("fraServers"), "1");
    EXPECT_TRUE(servers().lblSaveChanges->isVisible());
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // The added type is no longer offered; Cancel and the close box add nothing.
    expected.removeOne("Quote|SSL");
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        EXPECT_EQ(entries(d.cboServerName), expected);
        pick(d.cboServerName, "Market");
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
    QTest::mouseClick(servers().cmdAddServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        pick(d.cboServerName, "Market");
        d.close();
    });
    QTest::mouseClick(servers().cmdAddServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The two rows are Quote Server and the Quote|SSL added at first; neither visit for Market
    // left one behind.
    EXPECT_EQ(servers().lvServerSettings->topLevelItemCount(), 2);
}

TEST_F(ServersTest, OKChecksTheNameTheAddressAndThePort) {
    editor();
    // The dialog stands alone here and is opened with show(), so the test can press OK again and
    // again and look at it in between.
    diaServers d(qbtest::TestSession());
    // Set to an empty list and not left without a value: the form then opens with no name chosen
    // and offers the types to add.
    d.availableServers = QStringList{};
    d.renderForm();
    d.show();
    // Name and address are both empty at this point, and the message is about the name, so that
    // check comes first.
    dialogs.expect("The server name is not specified. Please select the server and try again");
    ok(d);
    EXPECT_TRUE(d.isVisible());
    pick(d.cboServerName, "News Server");
    EXPECT_EQ(dialogState(d), "News Server||6010|unchecked"); // no common address

    const QString badIp =
        "The IP address you have entered is invalid. Please enter a valid IP address and try again";
    const QString notNumeric =
        "Port number has to be numeric. Please enter a valid port number and try again";
    const QString outOfRange =
        "Invalid port number. Please enter a valid port number and try again";
    // The port limits are tested on both sides: 0 and 65535 pass, -1 and 65536 do not. The number
    // of twenty nines is too big for a 64-bit integer, yet must be reported as out of range and
    // not as text. Blanks around a good address or port are accepted, but a port of blanks alone
    // is not numeric.
    const struct {
        const char* ip;
        const char* port;
        QString message; // empty: accepted
    } cases[] = {
        {"", "6010", badIp},
        {"127.0.0", "6010", badIp},
        {"127.0.0.1.5", "6010", badIp},
        {"127.0.0.256", "6010", badIp},
        {"127.0.x.1", "6010", badIp},
        {"127.0.0.1", "", notNumeric},
        {"127.0.0.1", "  ", notNumeric},
        {"127.0.0.1", "abc", notNumeric},
        {"127.0.0.1", "-1", outOfRange},
        {"127.0.0.1", "65536", outOfRange},
        {"127.0.0.1", "99999999999999999999", outOfRange},
        {"127.0.0.1", "0", {}},
        {"127.0.0.1", "65535", {}},
        {" 127.0.0.1 ", " 80 ", {}},
    };
    for (const auto& c : cases) {
        // An accepted case closes the dialog, so it is shown again for the next one.
        d.show();
        retype(d.txtIPAddr, c.ip);
        retype(d.txtPort, c.port);
        if (!c.message.isEmpty())
            dialogs.expect(c.message);
        ok(d);
        // OK closes the dialog exactly when no message was expected; after a refusal it stays open
        // with the input.
        EXPECT_EQ(d.isVisible(), !c.message.isEmpty()) << c.ip << " " << c.port;
    }
    // Handed back as typed.
    EXPECT_EQ(d.txtIPAddr->text(), " 127.0.0.1 ");
    EXPECT_TRUE(d.availableServers.has_value());
}

TEST_F(ServersTest, EditingARowWithoutAddressOpensGreyAndKeepsItsType) {
    // Quote has a port but no address, News an address but no port, and neither has an SSL key.
    // The two edits below depend on that difference.
    keys("BOB", {{"SRV_Port_Quote", "11122"}, {"SRV_Ip_News", "127.0.0.3"}});
    show("BOB", 4);
    ModalScript script;
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        // While a row is edited the box holds just that row's type, so an edit cannot turn it into
        // another server.
        EXPECT_EQ(entries(d.cboServerName), QStringList{"Quote Server"});
        // The row without an address opens grey. News Server below has no SSL value either, but it
        // has an address and opens unchecked.
        EXPECT_EQ(dialogState(d), "Quote Server||11122|grey");
        dialogs.expect("The IP address you have entered is invalid. Please enter a valid IP "
                       "address and try again");
        // This OK is refused for the empty address, which keeps the dialog open for the rest of
        // the handler.
        ok(d);
        pick(d.cboServerName, "Quote Server"); // nothing in edit mode
        EXPECT_EQ(dialogState(d), "Quote Server||11122|grey");
        QTest::keyClicks(d.txtIPAddr, "127.0.0.5");
        qbtest::WaitForOperations();
        ok(d);
    });
    doubleClickRow(servers().lvServerSettings, "Quote Server");
    // News Server comes first although it was stored second, as SRV_Ip_News sorts before
    // SRV_Port_Quote. The SSL column of Quote Server stays blank because the box was left grey.
    EXPECT_EQ(rows(servers().lvServerSettings),
              (QStringList{"News Server|127.0.0.3||", "Quote Server|127.0.0.5|11122|"}));
    EXPECT_EQ(rowTag("Quote Server"), 1);
    EXPECT_EQ(rowTag("News Server"), 0);

    // Cancel leaves the row as it was.
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        EXPECT_EQ(dialogState(d), "News Server|127.0.0.3||unchecked");
        retype(d.txtPort, "1");
        // Escape works as Cancel, so the port 1 typed just before must not reach the row.
        QTest::keyClick(&d, Qt::Key_Escape);
        qbtest::WaitForOperations();
    });
    doubleClickRow(servers().lvServerSettings, "News Server");
    EXPECT_EQ(rows(servers().lvServerSettings).first(), "News Server|127.0.0.3||");
}

TEST_F(ServersTest, WithoutTheCopyRightNoRowIsPickedForEditing) {
    revoke("cmdCopyServer");
    keys("BOB", {{"SRV_Port_Quote", "11122"}});
    show("BOB", 4);
    ModalScript script; // no dialog may come up
    doubleClickRow(servers().lvServerSettings, "Quote Server");
    // The missing dialog alone would not show this: a refused double click must not leave a row
    // picked either. Enter is a second way in and is checked separately below.
    EXPECT_EQ(servers().selectedServerItem, nullptr);
    enterOnRow(servers().lvServerSettings, "Quote Server");
    EXPECT_EQ(servers().selectedServerItem, nullptr);
}

TEST_F(ServersTest, EnterOnTheExecutorRowOpensWhatADoubleClickOpens) {
    keys("BOB", {{"SRV_Ip_Order", "127.0.0.12"},
                 {"SRV_Port_Order", "11150"},
                 {"SRV_Ip_Quote", "127.0.0.14"}});
    show("BOB", 4);
    QTreeWidget* list = servers().lvServerSettings;
    ModalScript script;
    // Order is the type behind the Executor row, so the dialog must open with the values of the
    // Order keys.
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        EXPECT_EQ(d.cboServerName->currentText(), "Executor");
        EXPECT_EQ(d.txtIPAddr->text(), "127.0.0.12");
        retype(d.txtIPAddr, "127.0.0.9");
        qbtest::WaitForOperations();
        ok(d);
    });
    enterOnRow(list, "Executor");
    EXPECT_EQ(row(list, "Executor")->text(1), "127.0.0.9");
    // The neighbouring row keeps its address, which shows that the edit went to the row on which
    // Enter was pressed.
    EXPECT_EQ(row(list, "Quote Server")->text(1), "127.0.0.14");
    EXPECT_EQ(rowTag("Executor"), 1);
}

TEST_F(ServersTest, AnotherTradersListComesByEnterOrSpaceWithinTheOffices) {
    keys("ALICE", {{"SRV_Ip_Quote", "127.0.0.11"}, {"SRV_Port_News", "6010"}});
    show("BOB", 4);
    EXPECT_FALSE(servers().cmdCopyServer->isEnabled());
    lookUpOther("alice", Qt::Key_Space);
    // The box turns the letters to upper case, and the Space that starts the search is also typed
    // into it. The search must therefore cope with the trailing blank.
    EXPECT_EQ(servers().txtTargetQBId->text(), "ALICE ");
    EXPECT_EQ(rows(servers().lvFriendServers),
              (QStringList{"Quote Server|127.0.0.11||", "News Server||6010|"}));

    // Selecting a row turns the copy button on, so that the failed search below can be seen to
    // turn it off again.
    clickRow(servers().lvFriendServers, "News Server");
    EXPECT_TRUE(servers().cmdCopyServer->isEnabled());
    // The spelling is that of the message itself and has to match it.
    dialogs.expect("Unabled to find specified trader id");
    lookUpOther("ivan");
    // A failed search empties the list. Otherwise ALICE's rows would remain on screen under the id
    // of another trader.
    EXPECT_EQ(servers().lvFriendServers->topLevelItemCount(), 0);
    EXPECT_FALSE(servers().cmdCopyServer->isEnabled());
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
}

TEST_F(ServersTest, CopyingReplacesPresentRowsBlanksIncludedAndAddsMissingOnes) {
    // ALICE's Quote has no port while BOB's has 11122, and BOB has no News row at all. One copy
    // thus covers both replacing and adding. Market is there to be left unselected.
    keys("ALICE", {{"SRV_Ip_Quote", "127.0.0.11"},
                   {"SRV_SSL_Quote", "1"},
                   {"SRV_Ip_News", "127.0.0.13"},
                   {"SRV_Port_News", "6010"},
                   {"SRV_SSL_News", "0"},
                   {"SRV_Port_Market", "11124"}});
    keys("BOB", {{"SRV_Ip_Quote", "127.0.0.2"}, {"SRV_Port_Quote", "11122"}});
    show("BOB", 4);
    lookUpOther("ALICE");
    QTreeWidget* friends = servers().lvFriendServers;
    clickRow(friends, "Quote Server");
    // A plain click would drop Quote Server from the selection; with Ctrl held, News Server joins
    // it.
    QTest::mouseClick(friends->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      friends->visualItemRect(row(friends, "News Server")).center());
    qbtest::WaitForOperations();

    // The No comes first and must change nothing. The selection outlives it, so the second click
    // copies the same two rows.
    dialogs.expect("Are you sure you want to copy selected server values?", vbNo);
    QTest::mouseClick(servers().cmdCopyServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(rows(servers().lvServerSettings), QStringList{"Quote Server|127.0.0.2|11122|"});

    dialogs.expect("Are you sure you want to copy selected server values?", vbYes);
    QTest::mouseClick(servers().cmdCopyServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Quote Server takes over the whole row: its port 11122 becomes blank because ALICE has none.
    // Market was not selected and does not appear.
    EXPECT_EQ(rows(servers().lvServerSettings),
              (QStringList{"Quote Server|127.0.0.11||Yes", "News Server|127.0.0.13|6010|No"}));
    EXPECT_EQ(rowTag("Quote Server"), 1);
    EXPECT_EQ(rowTag("News Server"), 1);
    // The dictionary is keyed by the type, News, and not by the shown name News Server.
    EXPECT_TRUE(servers().dictServerRows.Exists("News"));
    EXPECT_TRUE(friends->selectedItems().isEmpty());
    EXPECT_TRUE(servers().lblSaveChanges->isVisible());
    // The source row belongs to the other trader and gets no mark; only the copy in BOB's list is
    // waiting to be saved.
    EXPECT_EQ(marks::RowTag(row(friends, "News Server")), 0);
}

TEST_F(ServersTest, WithoutTheExecutorRightItsRowsAndTheSslExecutorAreGuarded) {
    revoke("Executor");
    // Both traders get the same rows: two that need the Executor right and one that does not.
    const QList<QPair<QString, QString>> three = {{"SRV_Ip_Order", "127.0.0.12"},
                                                  {"SRV_Ip_Order|SSL", "127.0.0.13"},
                                                  {"SRV_Ip_Quote", "127.0.0.14"}};
    keys("ALICE", three);
    keys("BOB", three);
    show("BOB", 4);
    QTreeWidget* list = servers().lvServerSettings;
    {
        // The inner braces end this empty script before the next one, which does expect a dialog,
        // is created.
        ModalScript none; // neither guarded row opens the dialog
        doubleClickRow(list, "Executor");
        doubleClickRow(list, "Order|SSL");
        enterOnRow(list, "Executor");
        enterOnRow(list, "Order|SSL");
    }
    ModalScript script;
    script.then("diaServers", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    // The unguarded row still opens, so the right blocks single rows and not the whole list.
    doubleClickRow(list, "Quote Server");

    for (const char* guarded : {"Executor", "Order|SSL"}) {
        // Without stored rows both guarded types are on offer in the add dialog, so each can be
        // tried.
        keys("BOB", {});
        show("BOB", 4);
        script.then("diaServers", [&](QWidget& w) {
            auto& d = static_cast<diaServers&>(w);
            pick(d.cboServerName, guarded);
            // No common address fills the field, and with an empty one OK would stop at the
            // address check before the permission matters.
            QTest::keyClicks(d.txtIPAddr, "127.0.0.9");
            qbtest::WaitForOperations();
            ok(d);
        });
        dialogs.expect("You do not have permission to modify Executor settings for this user");
        QTest::mouseClick(servers().cmdAddServer, Qt::LeftButton);
        qbtest::WaitForOperations();
        // The dialog accepted the input, but the refusal afterwards keeps the row out of the list.
        EXPECT_EQ(list->topLevelItemCount(), 0) << guarded;
    }

    lookUpOther("ALICE");
    QTreeWidget* friends = servers().lvFriendServers;
    // A selection of guarded rows alone leaves nothing that may be copied, so the button stays
    // off.
    clickRow(friends, "Order|SSL");
    EXPECT_FALSE(servers().cmdCopyServer->isEnabled());
    clickRow(friends, "Quote Server");
    EXPECT_TRUE(servers().cmdCopyServer->isEnabled());
    // Selects guarded and free rows together; the copy must skip the first two without giving up
    // the third.
    friends->selectAll();
    dialogs.expect("Are you sure you want to copy selected server values?", vbYes);
    QTest::mouseClick(servers().cmdCopyServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(rows(list), QStringList{"Quote Server|127.0.0.14||"});
    // Rows that were not copied stay selected and the copied one is released, so the user can see
    // what was left out.
    EXPECT_TRUE(row(friends, "Executor")->isSelected());
    EXPECT_TRUE(row(friends, "Order|SSL")->isSelected());
    EXPECT_FALSE(row(friends, "Quote Server")->isSelected());
}

TEST_F(ServersTest, SaveWritesThreeKeysAndOneAuditPerMarkedRowThenClearsTheMarks) {
    // The stored SSL value 7 is neither 0 nor 1 and shows as blank. As News also has no address,
    // its dialog opens grey.
    keys("BOB", {{"SRV_Ip_Quote", "127.0.0.2"},
                 {"SRV_Port_Quote", "11122"},
                 {"SRV_Port_News", "6010"},
                 {"SRV_SSL_News", "7"}});
    show("BOB", 4);
    ModalScript script;
    script.then("diaServers", [&](QWidget& w) {
        auto& d = static_cast<diaServers&>(w);
        QTest::keyClicks(d.txtIPAddr, "127.0.0.6");
        qbtest::WaitForOperations();
        ok(d); // SSL left grey: blank
    });
    doubleClickRow(servers().lvServerSettings, "News Server");
    update();
    EXPECT_EQ(stored("BOB", "SRV_Ip_News"), "127.0.0.6");
    EXPECT_EQ(stored("BOB", "SRV_Port_News"), "6010");
    // A blank SSL setting is written as 0 over the old 7, while the audit text below keeps it
    // blank.
    EXPECT_EQ(stored("BOB", "SRV_SSL_News"), "0");
    EXPECT_EQ(stored("BOB", "SRV_Ip_Quote"), "127.0.0.2"); // unmarked: not written
    // BOB had no SSL key for Quote. Saving that row would have created one, so its absence shows
    // that the unmarked row was skipped.
    EXPECT_EQ(count("select count(*) from Configuration where UserID = 'BOB' "
                    "and UserKey = 'SRV_SSL_Quote'"),
              0);
    // One entry covers all three keys of the row and uses the shown name, with CR LF between its
    // lines.
    EXPECT_EQ(audits(21), QStringList{"BOB has the following settings for News Server\r\n"
                                      "IP Address: 127.0.0.6\r\nPort: 6010\r\nSSL Setting: "});
    EXPECT_EQ(rowTag("News Server"), 0);
    EXPECT_EQ(tag("fraServers"), "0");
    EXPECT_FALSE(servers().lblSaveChanges->isVisible());
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(ServersTest, AFailingRowWritesNoneOfItsKeysAndEndsTheSave) {
    // The trigger refuses only the port of News. The address of the same row would be accepted by
    // itself, which makes it possible to see whether a row is written as a whole.
    db().exec(R"(
        create function refuse_news_port() returns trigger language plpgsql as $$
        begin
            if new.UserKey = 'SRV_Port_News' then
                raise exception 'no port for News';
            end if;
            return new;
        end $$;
        create trigger refuse_news_port before insert or update on Configuration
            for each row execute function refuse_news_port();)");
    keys("ALICE", {{"SRV_Ip_Quote", "127.0.0.11"},
                   {"SRV_Ip_News", "127.0.0.13"},
                   {"SRV_Ip_Market", "127.0.0.15"}});
    show("BOB", 4);
    lookUpOther("ALICE");
    clickRow(servers().lvFriendServers, "Market"); // enables the copy button
    servers().lvFriendServers->selectAll();
    dialogs.expect("Are you sure you want to copy selected server values?", vbYes);
    QTest::mouseClick(servers().cmdCopyServer, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Market, News and Quote are now all marked and waiting, with the refused one in the middle.
    ASSERT_EQ(rows(servers().lvServerSettings).size(), 3);

    // Two boxes are answered in advance: the first with Yes, the second, which reports the error,
    // with the default.
    dialogs.answer(vbYes).answer();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    const auto& box = dialogs.boxes().back();
    EXPECT_EQ(box.title, "SaveQuellborneConfigurations");
    EXPECT_TRUE(box.text.contains("no port for News")) << box.text.toStdString();
    EXPECT_EQ(box.icon(), 0);

    EXPECT_EQ(stored("BOB", "SRV_Ip_Market"), "127.0.0.15"); // listed first
    // The pattern also covers the address, so no key of the refused row may remain.
    EXPECT_EQ(count("select count(*) from Configuration where UserID = 'BOB' "
                    "and qb_like(UserKey, 'SRV_%News')"),
              0);
    // Quote comes after News and nothing blocks it, yet it is not written, because the save ends
    // at the first failure.
    EXPECT_EQ(count("select count(*) from Configuration where UserID = 'BOB' "
                    "and qb_like(UserKey, 'SRV_%Quote')"),
              0);
    EXPECT_EQ(audits(21).size(), 1);
    // Market was saved and loses its mark, while the other two keep theirs. The section stays
    // marked too, so the user can try again with just the rows still open.
    EXPECT_EQ(rowTag("Market"), 0);
    EXPECT_EQ(rowTag("News Server"), 1);
    EXPECT_EQ(rowTag("Quote Server"), 1);
    EXPECT_EQ(tag("fraServers"), "1");
    EXPECT_TRUE(servers().lblSaveChanges->isVisible());
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}
