// The Links section: links are written at once through their procedures.
#include "SectionsFixture.h"

#include "qb/fraLinks.h"
#include "qbtest/Operations.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

class LinksTest : public SectionsTest {
protected:
    void SetUp() override {
        SectionsTest::SetUp();
        db().exec(
            "insert into tblMultiAccount (SourceTraderId, TraderId, Description) values "
            "('ALICE', 'ALI', 'Household'), ('CAROL', 'ALICE', ''), ('BOB', 'CAROL', 'Not hers')");
    }
    fraLinks& links() { return *editor().sectionOf<fraLinks>(); }

    QStringList shown() {
        QStringList rows;
        QTreeWidget* list = links().lvLinks;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(1) + ">" + item->text(2) + ":" + item->text(3);
        }
        return rows;
    }

    void add(const QString& account, const QString& description) {
        links().txtAddNewLink->setText(account);
        links().txtLinkDescr->setText(description);
        QTest::mouseClick(links().cmdAddNewLink, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
};

} // namespace

TEST_F(LinksTest, ListsTheTradersLinksEitherWay) {
    showSection("ALICE", 15);
    EXPECT_EQ(shown(), (QStringList{"ALICE>ALI:Household", "CAROL>ALICE:"}));
    EXPECT_EQ(links().lvLinks->topLevelItem(0)->text(0),
              scalar("select min(linkId) from tblMultiAccount"));
}

TEST_F(LinksTest, AddThenUpdateTheDescription) {
    showSection("ALICE", 15);
    const QString sixty = QString(55, 'd') + "12345";
    dialogs.expect("Process new Link with Source ID: ALICE, Account ID: BOB, description : " +
                       sixty.left(50) + "?",
                   vbYes);
    dialogs.expect("New link inserted successfully");
    add("  BOB ", "  " + sixty);
    EXPECT_EQ(dialogs.boxes().front().title, "Add New Link");
    EXPECT_EQ(scalar("select Description from tblMultiAccount where TraderId = 'BOB'"),
              sixty.left(50));
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(links().txtAddNewLink->text().isEmpty());

    // The same pair with another description updates it; unchanged, it is refused.
    dialogs.answer(vbYes).expect("New link inserted successfully");
    add("BOB", "Trading partner");
    EXPECT_EQ(scalar("select Description from tblMultiAccount where TraderId = 'BOB'"),
              "Trading partner");
    EXPECT_EQ(count("select count(*) from tblMultiAccount where TraderId = 'BOB'"), 1);
    dialogs.answer(vbYes).expect(
        "Source ID: ALICE and Account ID: BOB relationship already exists");
    add("BOB", "Trading partner");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    EXPECT_EQ(links().txtAddNewLink->text(), "BOB"); // kept after a refusal
}

TEST_F(LinksTest, RefusalsByReturnCode) {
    showSection("ALICE", 15);
    dialogs.answer(vbYes).expect("Account ID: NOBODY is invalid");
    add("NOBODY", "x");
    // A failing write answers -1.
    db().exec("create function fail_link() returns trigger language plpgsql as "
              "$$ begin raise exception 'no links today'; end $$; "
              "create trigger no_links before insert on tblMultiAccount for each row execute "
              "function fail_link()");
    dialogs.answer(vbYes).expect("Inserting a new link failed");
    add("BOB", "x");
    db().exec("drop trigger no_links on tblMultiAccount");
    // The loaded trader is gone meanwhile.
    db().exec("delete from tblUser where TraderID = 'ALICE'");
    dialogs.answer(vbYes).expect("Source ID: ALICE is invalid");
    add("BOB", "x");
    for (const auto& box : dialogs.boxes()) {
        if (box.title != "Add New Link") {
            EXPECT_EQ(box.icon(), vbExclamation) << box.text.toStdString();
        }
    }
    EXPECT_EQ(count("select count(*) from tblMultiAccount where TraderId = 'BOB'"), 0);
}

TEST_F(LinksTest, NothingWithoutTraderOrAccountOrYes) {
    showSection("ALICE", 15);
    dialogs.expect("Please enter a valid Trader ID");
    add("   ", "x");
    dialogs.expect("Process new Link with Source ID: ALICE, Account ID: BOB, description : x?",
                   vbNo);
    add("BOB", "x");
    dialogs.answer(vbCancel);
    add("BOB", "x");
    editor().msUser.clear();
    dialogs.expect("Please first search for a valid Trader ID");
    add("", "");
    EXPECT_EQ(count("select count(*) from tblMultiAccount"), 3);
}

TEST_F(LinksTest, TypedLettersBecomeCapitalsAndRowClickFillsBoxes) {
    showSection("ALICE", 15);
    links().txtAddNewLink->clear();
    QTest::keyClicks(links().txtAddNewLink, "ab-1z");
    qbtest::WaitForOperations();
    EXPECT_EQ(links().txtAddNewLink->text(), "AB-1Z");
    links().txtAddNewLink->clear();
    QTest::keyClicks(links().txtAddNewLink, QString::fromUtf8("\u00dfa\u00b5"));
    qbtest::WaitForOperations();
    EXPECT_EQ(links().txtAddNewLink->text(), QString::fromUtf8("\u00dfA\u00b5"));

    QTreeWidgetItem* first = links().lvLinks->topLevelItem(0);
    QTest::mouseClick(links().lvLinks->viewport(), Qt::LeftButton, Qt::NoModifier,
                      links().lvLinks->visualItemRect(first).center());
    qbtest::WaitForOperations();
    EXPECT_EQ(links().txtAddNewLink->text(), "ALI");
    EXPECT_EQ(links().txtLinkDescr->text(), "Household");
}

TEST_F(LinksTest, DeleteAsksAndReloads) {
    showSection("ALICE", 15);
    QTreeWidget* list = links().lvLinks;
    list->setCurrentItem(list->topLevelItem(0));
    qbtest::WaitForOperations();
    const QString id = list->topLevelItem(0)->text(0);
    dialogs.expect("Are you sure you want to delete link id: " + id + " ?\r\n\r\nTrader: ALICE",
                   vbNo);
    QTest::mouseClick(links().cmdDeleteLink, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(count("select count(*) from tblMultiAccount"), 3);

    dialogs
        .expect("Are you sure you want to delete link id: " + id + " ?\r\n\r\nTrader: ALICE", vbYes)
        .expect("Deletion succeeded.");
    QTest::mouseClick(links().cmdDeleteLink, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    EXPECT_EQ(shown(), (QStringList{"CAROL>ALICE:"}));

    // Deleted meanwhile by someone else.
    list->setCurrentItem(list->topLevelItem(0));
    qbtest::WaitForOperations();
    db().exec("delete from tblMultiAccount");
    dialogs.answer(vbYes).expect("Deletion failed.");
    QTest::mouseClick(links().cmdDeleteLink, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
}
