// The trader pick list and the copy confirmation.
#include "qb/Session.h"
#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAvailableUserList.h"
#include "qbtest/TestSession.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// The session the windows and calls under test work for.
Session& session() {
    // Handed out by reference, so traders set through session() are the ones a window built with
    // session() shows.
    return qbtest::TestSession();
}

// Tests two dialogs that report through public fields: iResult is 2 until the confirming button
// sets it to 1, and the pick list also puts the chosen ids into Value, joined by commas. The
// fixture gives the shared session a small trader list, which a test may replace before it builds
// the dialog. Its helpers read the list through its model and click it through its viewport. The
// copy confirmation tests need no session; they hand the dialog a source tree and a text, then
// call Init.
class PickListTest : public ::testing::Test {
protected:
    void SetUp() override {
        session().traders = TraderList::OfIds({"ALI", "ALICE", "BOB", "CAROL"});
    }
    // The session outlives the test, so its traders are emptied here and don't reach the next one.
    void TearDown() override { session().traders = {}; }

    static QStringList entries(const frmAvailableUserList& d) {
        QStringList out;
        for (int r = 0; r < d.lstUserList->model()->rowCount(); ++r)
            out << d.lstUserList->model()->index(r, 0).data().toString();
        return out;
    }
    // Walks the rows from the top, so the result is in list order whatever the order of selection.
    static QStringList selected(const frmAvailableUserList& d) {
        QStringList out;
        for (int r = 0; r < d.lstUserList->model()->rowCount(); ++r)
            if (d.lstUserList->selectionModel()->isRowSelected(r, {}))
                out << d.lstUserList->model()->index(r, 0).data().toString();
        return out;
    }
    // The row must be within the visible part of a shown list, as the click goes to the centre of
    // its rectangle in the viewport. A failed ASSERT_GE leaves this helper only; the calling test
    // goes on.
    static void click(frmAvailableUserList& d, const QString& id) {
        const int row = int(entries(d).indexOf(id));
        ASSERT_GE(row, 0) << id.toStdString();
        QTest::mouseClick(
            d.lstUserList->viewport(), Qt::LeftButton, Qt::NoModifier,
            d.lstUserList->visualRect(d.lstUserList->model()->index(row, 0)).center());
    }
    // The point lies just inside the viewport's corner. Without an entry there the index is
    // invalid and the result is an empty string.
    static QString topEntry(const frmAvailableUserList& d) {
        return d.lstUserList->indexAt(QPoint(2, 2)).data().toString();
    }
};

} // namespace

TEST_F(PickListTest, OkGivesTheChosenTradersInListOrder) {
    frmAvailableUserList d(session());
    d.show();
    EXPECT_EQ(d.windowTitle(), "Users");
    EXPECT_EQ(entries(d), (QStringList{"ALI", "ALICE", "BOB", "CAROL"}));
    EXPECT_EQ(d.iResult, 2);
    EXPECT_EQ(d.Value, "");
    click(d, "CAROL");
    click(d, "ALI");
    click(d, "BOB");
    click(d, "BOB"); // a click turns an entry's selection off again
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_EQ(d.iResult, 1);
    EXPECT_EQ(d.Value, "ALI,CAROL");
    EXPECT_FALSE(d.isVisible());
}

// OK gives 1 even when nothing was chosen, so a caller can't take 1 as a sign that Value holds an
// id.
TEST_F(PickListTest, NothingChosenOrNoTradersGiveAnEmptyValue) {
    for (const QStringList& traders : {QStringList{"ALI"}, QStringList{}}) {
        session().traders = TraderList::OfIds(traders);
        frmAvailableUserList d(session());
        d.show();
        EXPECT_EQ(entries(d), traders);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(d.iResult, 1);
        EXPECT_EQ(d.Value, "");
    }
}

TEST_F(PickListTest, TheSearchScrollsTheFirstMatchToTheTop) {
    // The rows are T000 to T199, TX500, U00 to U99 and ZED, which makes 302 entries and puts ZED
    // at row 301.
    QStringList ids;
    for (int i = 0; i < 200; ++i)
        ids << QString("T%1").arg(i, 3, 10, QChar('0'));
    ids << "TX500";
    for (int i = 0; i < 100; ++i)
        ids << QString("U%1").arg(i, 2, 10, QChar('0'));
    ids << "ZED";
    session().traders = TraderList::OfIds(ids);
    // The typed text matches the start of an id in either case, with # for a digit, ? for one
    // character and brackets for a set, negated by an exclamation mark. T?9 finds T090, the first
    // id with 9 in third place, and T[!01] skips T000 to T199. T15Q matches nothing and T19[ is an
    // unfinished set; there the list stays where T15 and T19 had brought it.
    const struct {
        const char* typed;
        const char* top;
    } cases[] = {
        {"t15", "T150"},      {"T1#5", "T105"}, {"T?9", "T090"},  {"T[!01]", "TX500"},
        {"T1[5-6]3", "T153"}, {"T15Q", "T150"}, {"T19[", "T190"}, {"T000", "T000"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case starts at the top of the list, so no scroll position is
        // carried over from the case before.
        frmAvailableUserList d(session());
        d.show();
        QTest::keyClicks(d.txtSearch, c.typed);
        EXPECT_EQ(topEntry(d), c.top) << c.typed;
        EXPECT_TRUE(selected(d).isEmpty()) << c.typed;
    }
    // The last entry is found too (the list shows it as far up as it can).
    frmAvailableUserList d(session());
    d.show();
    QTest::keyClicks(d.txtSearch, "Z");
    const QRect last = d.lstUserList->visualRect(d.lstUserList->model()->index(301, 0));
    EXPECT_TRUE(d.lstUserList->viewport()->rect().contains(last)) << topEntry(d).toStdString();
}

TEST_F(PickListTest, SpaceAndEnterAddTheTypedTraderToTheSelection) {
    frmAvailableUserList d(session());
    d.show();
    d.activateWindow();
    click(d, "ALI");
    QTest::keyClicks(d.txtSearch, "bob");
    QTest::keyClick(d.txtSearch, Qt::Key_Return);
    EXPECT_EQ(selected(d), (QStringList{"ALI", "BOB"}));
    // The typed bob is replaced by the list's spelling and left selected, so the next key
    // overwrites it.
    EXPECT_EQ(d.txtSearch->text(), "BOB");
    EXPECT_EQ(d.txtSearch->selectedText(), "BOB");
    EXPECT_TRUE(d.isVisible()); // no button answers Enter
    // A second Enter on the same id keeps it selected, unlike a second click, which would turn it
    // off.
    QTest::keyClick(d.txtSearch, Qt::Key_Enter);
    EXPECT_EQ(selected(d), (QStringList{"ALI", "BOB"}));

    QTest::keyClicks(d.txtSearch, "CARO"); // replaces the selected text; no exact match
    QTest::keyClick(d.txtSearch, Qt::Key_Space);
    EXPECT_EQ(selected(d), (QStringList{"ALI", "BOB"}));
    EXPECT_EQ(d.txtSearch->text(), " ");
    // The blank has replaced the unmatched text and stays in the box, so without this the next
    // text would be " CAROL".
    d.txtSearch->clear();
    QTest::keyClicks(d.txtSearch, "CAROL");
    QTest::keyClick(d.txtSearch, Qt::Key_Space);
    EXPECT_EQ(selected(d), (QStringList{"ALI", "BOB", "CAROL"}));
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_EQ(d.Value, "ALI,BOB,CAROL");
}

TEST_F(PickListTest, CancelEscapeAndTheCloseBoxAreCancel) {
    const std::function<void(frmAvailableUserList&)> ways[] = {
        [](frmAvailableUserList& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); },
        [](frmAvailableUserList& d) { QTest::keyClick(d.txtSearch, Qt::Key_Escape); },
        [](frmAvailableUserList& d) { d.close(); },
    };
    for (const auto& way : ways) {
        frmAvailableUserList d(session());
        d.show();
        // BOB is selected before leaving, so the empty Value shows that a selection is not handed
        // over on cancel.
        click(d, "BOB");
        way(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.iResult, 2);
        EXPECT_EQ(d.Value, "");
    }
}

TEST(CopyConfirmation, InitShowsTheCallersColumnsAndOnlyItsHighlightedRows) {
    QTreeWidget source;
    // Extended selection lets two rows be highlighted together; in the default single mode the
    // second would replace the first.
    source.setSelectionMode(QAbstractItemView::ExtendedSelection);
    source.setHeaderLabels({"Market", "Liquidity", "Charge"});
    source.headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    source.header()->resizeSection(0, 80);
    source.header()->resizeSection(1, 60);
    for (const char* market : {"ARCA", "EDGX", "NASDAQ", "NYSE"}) {
        auto* row = new QTreeWidgetItem(&source, {market, "Add", "0.002"});
        // ARCA is checked but not highlighted, so its absence from the copy shows that check marks
        // don't count.
        row->setCheckState(0, QString(market) == "ARCA" ? Qt::Checked : Qt::Unchecked);
    }
    source.topLevelItem(1)->setSelected(true);
    source.topLevelItem(3)->setSelected(true);

    dlgCopyConfirmation d;
    EXPECT_EQ(d.windowTitle(), "Copy Confirmation");
    EXPECT_EQ(d.iResult, 2);
    // Init reads the source tree and the user text from these fields, so they are set before the
    // call.
    d.ref_Listview = &source;
    d.ref_Users = "BOB,CAROL";
    d.Init();
    ASSERT_EQ(d.lvParams->columnCount(), 3);
    EXPECT_EQ(d.lvParams->headerItem()->text(1), "Liquidity");
    EXPECT_EQ(d.lvParams->headerItem()->textAlignment(1), int(Qt::AlignHCenter));
    // The caller's widths, widened where a caption or a text needs more.
    EXPECT_EQ(d.lvParams->columnWidth(0), 80);
    EXPECT_GE(d.lvParams->columnWidth(1), 60);
    // The caption alone is wider than nothing but its text, so the column must exceed the bare
    // text width to leave room around it.
    EXPECT_GT(d.lvParams->columnWidth(1), d.fontMetrics().horizontalAdvance("Liquidity"));
    ASSERT_EQ(d.lvParams->topLevelItemCount(), 2);
    EXPECT_EQ(d.lvParams->topLevelItem(0)->text(0), "EDGX");
    EXPECT_EQ(d.lvParams->topLevelItem(1)->text(0), "NYSE");
    EXPECT_EQ(d.lvParams->topLevelItem(1)->text(2), "0.002");
    EXPECT_EQ(d.txtUserList->toPlainText(), "BOB,CAROL");

    // With no row highlighted the columns are still copied and the list stays empty.
    source.clearSelection();
    dlgCopyConfirmation none;
    none.ref_Listview = &source;
    none.Init();
    EXPECT_EQ(none.lvParams->columnCount(), 3);
    EXPECT_EQ(none.lvParams->topLevelItemCount(), 0);
}

TEST(CopyConfirmation, ProceedGivesOneAndEverythingElseStops) {
    {
        dlgCopyConfirmation d;
        d.show();
        QTest::keyClick(&d, Qt::Key_Return); // Enter does not proceed
        EXPECT_TRUE(d.isVisible());
        // An ampersand in a button text marks its shortcut key in Qt, so it is removed before the
        // captions are compared.
        EXPECT_EQ(QString(d.OKButton->text()).remove('&'), "Proceed  >>");
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.iResult, 1);
    }
    const std::function<void(dlgCopyConfirmation&)> stops[] = {
        [](dlgCopyConfirmation& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); },
        [](dlgCopyConfirmation& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](dlgCopyConfirmation& d) { d.close(); },
    };
    // Each way gets its own dialog, since the one before has been closed. The result 2 is also the
    // starting value, so stopping looks the same to a caller as never having answered.
    for (const auto& stop : stops) {
        dlgCopyConfirmation d;
        d.show();
        stop(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.iResult, 2);
    }
}
