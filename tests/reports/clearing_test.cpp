// The clearing trade activity list: the parameters it takes from the
// criteria, its rows with blank NULL cells and growing copy widths, Print,
// and its buttons at any size of the window.
#include "ListReportsFixture.h"
#include "qb/frmClearing.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

// The order is the column order of the list. copyText pairs captions and cells by position, so a
// column added or moved here has to change in the expected rows too.
const QStringList kCaptions{"Account Code",
                            "Account Type",
                            "Tag #",
                            "Symbol",
                            "Security Type",
                            "Security Sub Type",
                            "When Issue",
                            "Processing Date",
                            "Trade Date",
                            "Settlement Date",
                            "Quantity",
                            "Price",
                            "Buy/Sell",
                            "Cancel Code",
                            "Exc Code Mkt",
                            "Commission Amt",
                            "SEC Fees",
                            "Contra Broker",
                            "1DL",
                            "2DL",
                            "3DL",
                            "4DL",
                            "5DL",
                            "6DL",
                            "7DL",
                            "Execution Time",
                            "Execution Hour/Min",
                            "User Comment"};

// The copy text of rows: every column as wide as its caption or its longest
// text, whichever is longer, then two blanks.
QString copyText(const QList<QStringList>& rows) {
    // Starting from the captions means that an empty list still gives padded columns.
    QList<int> widths;
    for (const QString& caption : kCaptions)
        widths.append(int(caption.size()));
    // Widths only grow. A row may have fewer cells than there are captions but never more, since
    // the index would run past the widths.
    for (const QStringList& row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[c] = qMax(widths[c], int(row[c].size()));
    // "Tag #" above "A10001" shows the padding: the width is 6, so the caption gets 1 + 2 = 3
    // blanks and the cell gets 2.
    auto line = [&](const QStringList& cells) {
        QString out;
        for (int c = 0; c < cells.size(); ++c)
            out += cells[c] + QString(widths[c] - cells[c].size() + 2, ' ');
        return out;
    };
    // The header keeps its trailing blanks, and the dash line below it counts them.
    QString header = line(kCaptions);
    QString text = header + "\r\n" + QString(header.size(), '-') + "\r\n";
    for (const QStringList& row : rows)
        text += line(row) + "\r\n";
    return text;
}

} // namespace

class ClearingTest : public ListReportsTest {
protected:
    void SetUp() override {
        // The base SetUp resets the shared criteria, so it has to run before the values below are
        // set. They ask for LONGTRAD from 07/09 9:30 AM to 07/10 4:00 PM.
        ListReportsTest::SetUp();
        criteria("LONGTRAD", daysBack(1), today());
        CriteriaStandIn::current().cmbStartTime = "9:30 AM";
        CriteriaStandIn::current().cmbEndTime = "4:00 PM";
        CriteriaStandIn::current().cmbBuySell = "All";
    }
    // A record of the trader executed at `when`, every further column NULL.
    void record(const QString& trader, const QString& account, const QString& when) {
        // The same text serves as date and as timestamp. PostgreSQL drops the time of day in the
        // date literal, so "2024-07-10 16:00:00" gives the trade date 07/10.
        historic("insert into clearing.tblADPTradeActivity (TraderID, AccountCode, TradeDate, "
                 "ExecutionTime) values ('" +
                 trader + "', '" + account + "', date '" + when + "', timestamp '" + when + "')");
    }
    // The procedure replaced by one that notes what it received and returns no row.
    void noteCalls() {
        historic("create table calls (received text)");
        // Dropping by the bare name works only while the schema holds a single function of that
        // name.
        historic("drop function clearing.UAD_GetADPTradeActivity");
        // concat_ws leaves out NULL arguments, which would shift the later values, so the tag
        // number is turned into the word NULL. The brackets make an empty text visible. A char
        // value loses its trailing blanks when joined to text, so [] stands for blank as well as
        // empty. The last value is the statement timeout in force during the call.
        historic(
            "create function clearing.UAD_GetADPTradeActivity(startDate timestamp, "
            "endDate timestamp, traderID qb_id, tagNumber qb_id, symbol qb_id, price numeric, "
            "quantity numeric, buySell char(1), secondDescriptionLine char(30)) returns setof "
            "clearing.tblADPTradeActivity language plpgsql as $$ begin insert into calls values "
            "(concat_ws('|', startDate, endDate, '[' || traderID || ']', coalesce(tagNumber, "
            "'NULL'), '[' || symbol || ']', price, quantity, '[' || buySell || ']', '[' || "
            "secondDescriptionLine || ']', current_setting('statement_timeout'))); end $$");
    }
    // The query has no order, so a test should compare the result only when it expects one call or
    // none.
    QStringList calls() const {
        QStringList received;
        for (ado::Recordset rs =
                 qbtest::TestSession().cnHistoric.execute("select received from calls");
             !rs.eof(); rs.moveNext())
            received.append(rs.field(0).text());
        return received;
    }
};

// Two records lie exactly on the bounds and are listed. EARLY and LATE miss them by one second,
// and PREFIX belongs to an id that is only the start of LONGTRAD.
TEST_F(ClearingTest, RecordsOfTheWholeTraderIdBetweenTheTimesWithNullCellsBlank) {
    // No column list is given, so the values follow the table's own column order, starting with a
    // default for the first column.
    historic(
        "insert into clearing.tblADPTradeActivity values (default, 'LONGTRAD', '3QB00101', '1', "
        "'A10001', 'MSFT', 'E', 'C', 'N', '2024-07-09', '2024-07-09', '2024-07-10', 1500, 412.35, "
        "'B', 'X', 'Q', 15.5, 0.02, 'NITE', 'MICROSOFT CORP', 'COM', 'L3', 'L4', 'L5', 'L6', 'L7', "
        "'2024-07-09 09:30:00', '0930', 'BUSTED BY DESK')");
    record("LONGTRAD", "3QB00102", "2024-07-10 16:00:00");
    record("LONGTRAD", "EARLY", "2024-07-09 09:29:59");
    record("LONGTRAD", "LATE", "2024-07-10 16:00:01");
    record("LONGTR", "PREFIX", "2024-07-10 12:00:00"); // the id cut to six characters
    auto window = open<frmClearing>();
    ASSERT_EQ(window->lvClearing->rowCount(), 2);
    // Numbers appear here without grouping or padded decimals: 1500 and 15.5, where the futures
    // list writes 1,500 and 0.50. The second row's time, at 20 characters, sets the width of
    // Execution Time for the header and both rows.
    EXPECT_EQ(press(window->cmdCopy), copyText({{"3QB00101",
                                                 "1",
                                                 "A10001",
                                                 "MSFT",
                                                 "E",
                                                 "C",
                                                 "N",
                                                 "7/9/2024",
                                                 "7/9/2024",
                                                 "7/10/2024",
                                                 "1500",
                                                 "412.35",
                                                 "B",
                                                 "X",
                                                 "Q",
                                                 "15.5",
                                                 "0.02",
                                                 "NITE",
                                                 "MICROSOFT CORP",
                                                 "COM",
                                                 "L3",
                                                 "L4",
                                                 "L5",
                                                 "L6",
                                                 "L7",
                                                 "7/9/2024 9:30:00 AM",
                                                 "0930",
                                                 "BUSTED BY DESK"},
                                                {"3QB00102",  "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "7/10/2024", "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "",
                                                 "",          "7/10/2024 4:00:00 PM",
                                                 "",          ""}}));
    EXPECT_EQ(window->windowTitle(), "Clearing");
}

// Price and quantity are typed text. Blanks around a number are ignored and 1.25E2 becomes 125,
// while an empty or unreadable text such as "1.2.3" is sent as 0. The choice in the buy/sell box
// makes no difference to the value sent, which is blank for each of the four.
TEST_F(ClearingTest, TheNineParametersFromTheCriteria) {
    // This has to come before a window opens, or the load would run the real procedure and note
    // nothing.
    noteCalls();
    struct Case {
        const char* price;
        const char* quantity;
        const char* buySell;
        const char* sent; // price|quantity|buy/sell
    };
    // A number goes as written, every digit, never through a binary fraction.
    const Case cases[] = {{"12.5", "300", "All", "12.5|300|[]"},
                          {"0.12345678901234567890", "1234567890123456.25", "All",
                           "0.12345678901234567890|1234567890123456.25|[]"},
                          {"1.25E2", " 7 ", "All", "125|7|[]"},
                          {"", "", "Equities", "0|0|[]"},
                          {"1.2.3", "7", "Options", "0|7|[]"},
                          {"abc", "x", "Futures", "0|0|[]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Emptied for each case, so the comparison below also proves that opening the window made
        // exactly one call.
        historic("delete from calls");
        CriteriaStandIn::current().txtSymbol = "MSFT";
        CriteriaStandIn::current().txtPrice = c.price;
        CriteriaStandIn::current().txtQuantity = c.quantity;
        CriteriaStandIn::current().cmbBuySell = c.buySell;
        auto window = open<frmClearing>();
        EXPECT_EQ(window->lvClearing->rowCount(), 0);
        // Only the price, quantity and buy/sell part differs between cases. The tag number is sent
        // as NULL, the second description line as blank, and the call runs under a five-minute
        // statement timeout.
        EXPECT_EQ(calls(), QStringList("2024-07-09 09:30:00|2024-07-10 16:00:00|[LONGTRAD]|NULL|"
                                       "[MSFT]|" +
                                       QString::fromLatin1(c.sent) + "|[]|5min"));
    }
}

TEST_F(ClearingTest, ATimeTextThatIsNoTimeGivesTheErrorBoxAndRunsNoQuery) {
    // The noting procedure is what lets the test tell a query that never ran from one that found
    // no rows.
    noteCalls();
    CriteriaStandIn::current().cmbEndTime = "after lunch";
    dialogs.expect(errorBoxText(13, "Type mismatch"));
    auto window = open<frmClearing>();
    EXPECT_FALSE(window->load().isRunning());
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(press(window->cmdCopy), heading(kCaptions.join(QString()))); // no load: no widths
}

TEST_F(ClearingTest, NoRecordsGiveTheCaptionsAloneAndPrintIsTitledClearing) {
    auto window = open<frmClearing>();
    // A load that finds nothing still sets the widths to those of the captions, unlike the failed
    // load above, whose captions run together.
    EXPECT_EQ(press(window->cmdCopy), copyText({}));

    // The text is read back from a PDF file by pdftotext. If that program cannot be started the
    // text is empty and both expectations fail.
    const QString text = printed(window->cmdPrint);
    EXPECT_TRUE(text.trimmed().startsWith("Clearing")) << text.toStdString();
    EXPECT_TRUE(text.contains("Account Code")) << text.toStdString();
}

TEST_F(ClearingTest, TheButtonsStayOnOneLineUnderTheListWithCopyInTheMiddle) {
    auto window = open<frmClearing>();
    for (const QSize size : {QSize(960, 480), QSize(420, 260), QSize(1600, 900)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        // The layout moves the buttons only when events are processed, so the geometry is read
        // after this.
        QApplication::processEvents();
        const QRect list = window->lvClearing->geometry();
        const QRect print = window->cmdPrint->geometry();
        const QRect copy = window->cmdCopy->geometry();
        const QRect close = window->cmdClose->geometry();
        EXPECT_EQ(print.top(), copy.top());
        EXPECT_EQ(close.top(), copy.top());
        // QRect's bottom() and right() name the last pixel inside the rectangle, so these strict
        // comparisons rule out overlap but allow the parts to touch.
        EXPECT_GT(copy.top(), list.bottom());
        EXPECT_LT(print.right(), copy.left());
        EXPECT_LT(copy.right(), close.left());
        // Halving whole pixels can be off by one, hence the tolerance.
        EXPECT_LE(std::abs(copy.center().x() - window->width() / 2), 1);
        // The list has to take nearly all the space: at a window width of 420 it must be wider
        // than 390 pixels.
        EXPECT_GT(list.width(), window->width() - 30);
        EXPECT_GT(list.height(), window->height() - copy.height() - 40);
    }
}
