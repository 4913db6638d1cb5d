/*
 * Drives the away trade window through typed boxes, option buttons and clicks, then compares the
 * result with the message boxes, the stored executions, the audit trail and the bytes the executor
 * receives. The tests share one window per test, opened on first use, and a helper that fills in a
 * whole entry. The boxes a click should bring up are announced to dialogs before that click. A
 * send to the executor can outlast the click that started it, so the tests that add a trade wait
 * for sendsEnded() before they finish.
 */
#include "TradeEntryFixture.h"

#include "qb/frmAwayTrade.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qb;

class AwayTradeTest : public TradeEntryTest {
protected:
    // The first call opens the window and later calls return the same one, so enter() and
    // brokers() work on the window the test already holds.
    frmAwayTrade* window() {
        if (!window_)
            window_ = open<frmAwayTrade>();
        return window_;
    }
    // Reads the list as it stands, in list order, without leaving a box or waiting, so the caller
    // must first have caused the brokers to be loaded.
    QStringList brokers() {
        QStringList items;
        for (int i = 0; i < window()->cmbAwayExecBroker->count(); ++i)
            items << window()->cmbAwayExecBroker->itemText(i);
        return items;
    }
    // A whole entry for T1 with the broker XYZ, leaving each box.
    void enter(const QString& quantity, const QString& price) {
        frmAwayTrade* w = window();
        // The trader comes first because leaving his box is what fills the broker list; choosing a
        // broker before that would find no entry to choose.
        typeInto(w->txtAwayTrader, "t1", w->txtAwaySymbol);
        typeInto(w->txtAwaySymbol, "abc", w->txtAwayQuantity);
        typeInto(w->txtAwayQuantity, quantity, w->txtAwayPrice);
        typeInto(w->txtAwayPrice, price, w->cmbAwayExecBroker);
        // Index 0 is XYZ, since T1's brokers come as XYZ, GSCO. Setting the index picks it without
        // opening the list.
        w->cmbAwayExecBroker->setCurrentIndex(0);
    }

private:
    frmAwayTrade* window_ = nullptr;
};

TEST_F(AwayTradeTest, RefusalsInOrder) {
    // The steps build on each other: each change supplies what the refusal before it asked for, so
    // the next refusal shows which check comes next. Reordering the rows breaks the test.
    frmAwayTrade* w = window();
    const struct {
        std::function<void()> change;
        const char* text;
        const char* title;
    } steps[] = {
        {[] {}, "Trader Id Is Empty!", "Add Away Trade"},
        {[&] { typeInto(w->txtAwayTrader, "zed"); }, "Invalid Trader Id", "Add Away Trades"},
        {[&] {
             // typeInto adds to the text already there, so the refused "zed" has to go first or
             // the box would hold both ids.
             w->txtAwayTrader->clear();
             typeInto(w->txtAwayTrader, "t1", w->txtAwaySymbol);
         },
         "Symbol Is Empty!", "Add Away Trades"},
        {[&] { typeInto(w->txtAwaySymbol, "abc"); }, "Price Is Empty", "Add Away Trades"},
        {[&] { typeInto(w->txtAwayPrice, "12.5"); }, "Quantity Is Empty", "Add Away Trades"},
        {[&] { typeInto(w->txtAwayQuantity, "100"); }, "Unrecognize Action!", "Add Away Trades"},
        {[&] { clickOption(w->optSell); }, "Unknown Broker Selection", "Add Away Trades"},
    };
    for (const auto& step : steps) {
        step.change();
        // Announced anew for each step, because every click on Add should stop at exactly this one
        // refusal.
        dialogs.expect(QString::fromLatin1(step.text));
        click(w->cmdAwayAdd);
        // Stops the test here if no box came up, since back() on an empty list is undefined.
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_EQ(dialogs.boxes().back().title, step.title) << step.text;
    }
    // Active brokers with a name, as stored, in order; none chosen yet.
    EXPECT_EQ(brokers(), (QStringList{"XYZ", "GSCO"}));
    // Seven refused attempts have been made by now, and none may have left a record.
    EXPECT_TRUE(executions().isEmpty());
}

TEST_F(AwayTradeTest, BuyToCoverIsRecordedAsABuyOfAccountTypeFiveAndSent) {
    frmAwayTrade* w = window();
    enter("100", "12.50");
    // Buy to cover has no side of its own: the confirmation, the record and the executor's line
    // all show B, and only the account type in the record tells it from a plain buy.
    clickOption(w->optBuyToCover);
    // A total above zero needs no question, whatever the per-share box holds.
    typeInto(w->txtAwayFlatCommission, "5", w->cmdAwayReset);
    // The confirmation writes the price and the commission with four decimals, so the typed 12.50
    // shows as 12.5000 and the 5 as 5.0000.
    const QString confirmation =
        "The following trade will be added: \r\n\r\n\tTrader: \tT1\r\n\tSymbol: \tABC\r\n"
        "\tAction: \tB\r\n\tShares: \t100\r\n\tPrice:  \t12.5000\r\n\tMarket: \tAWAY\r\n"
        "\tBroker: \tXYZ\r\n\tCommission: 5.0000\r\n\r\nIs everything correct?";
    dialogs.expect(confirmation, vbYes).expect("Trade Added");
    click(w->cmdAwayAdd);
    EXPECT_EQ(dialogs.boxes().front().title, "Add Trade Confirmation");
    EXPECT_EQ(dialogs.boxes().back().title, "Add Trade");
    // The eleventh field is the account type, 5 here against 0 for a plain buy, and the twelfth is
    // the total commission, which happens to be 5 as well.
    EXPECT_EQ(executions(), (QStringList{"T1|ABC|100|12.5|B|AWAY|XYZ|R|-111|2|5|5|0|t"}));

    // The price goes out as typed, 12.50, while the record above holds 12.5. The field after the R
    // is empty in an away report, and the 0 before the @ is the report id.
    const QString line = "E|0|0|T1|ABC|100|B|12.50|AWAY|XYZ|R||300|Y|x|M|0|@\r\n";
    ASSERT_TRUE(executor->waitForReceived(0, line.toLatin1()));
    // The record of the successful send belongs to the end of the send, so the audit trail is
    // compared only after this wait.
    ASSERT_TRUE(sendsEnded());
    // Two records in this order: the trade itself, then its delivery. The second contains the
    // whole line sent, with its line end.
    EXPECT_EQ(auditTrail(),
              (QStringList{"4 Added Away Trade: T1, ABC, B, 100, 12.50, XYZ, AWAY, ",
                           "4 Successfully added trade " + line + " to executor " + address}));
}

TEST_F(AwayTradeTest, BoxesLeaveTheFocusAndTheBrokerChosenAsTheyWere) {
    // The boxes take the activation from the window in this test, so the window has to become
    // active again after them. That return is what must not move the focus.
    dialogs.takeActivation();
    frmAwayTrade* w = window();
    EXPECT_EQ(QApplication::focusWidget(), w->txtAwayTrader);
    typeInto(w->txtAwayTrader, "t1", w->txtAwaySymbol);
    typeInto(w->txtAwaySymbol, "abc", w->txtAwayQuantity);
    typeInto(w->txtAwayQuantity, "100", w->txtAwayPrice);
    typeInto(w->txtAwayPrice, "12.5", w->cmbAwayExecBroker);
    // With no broker chosen the first Down selects XYZ at index 0 and the second GSCO at index 1.
    // A choice other than the first entry shows later whether it was kept or reset.
    QTest::keyClick(w->cmbAwayExecBroker, Qt::Key_Down);
    QTest::keyClick(w->cmbAwayExecBroker, Qt::Key_Down);
    ASSERT_EQ(w->cmbAwayExecBroker->currentText(), "GSCO");
    clickOption(w->optBuy);
    typeInto(w->txtAwayFlatCommission, "1", w->cmdAwayAdd);
    dialogs.answer(vbYes).expect("Trade Added");
    click(w->cmdAwayAdd);
    // The focus is read only once the window is active again, because focusWidget() depends on the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAwayAdd);

    // The boxes keep their values after a trade is added, so changing the action is enough for a
    // second one.
    clickOption(w->optBuyToCover);
    dialogs.answer(vbYes).expect("Trade Added");
    click(w->cmdAwayAdd);
    // The two records differ in one field, the account type: 0 for the buy, 5 for the buy to
    // cover.
    EXPECT_EQ(executions(), (QStringList{"T1|ABC|100|12.5|B|AWAY|GSCO|R|-111|2|0|1|0|t",
                                         "T1|ABC|100|12.5|B|AWAY|GSCO|R|-111|2|5|1|0|t"}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Leaving the trader box reads the brokers again; the one chosen stays.
    typeInto(w->txtAwayTrader, "", w->txtAwaySymbol);
    // The list was loaded again without a change of trader, and the choice survives although it is
    // not the first entry.
    EXPECT_EQ(w->cmbAwayExecBroker->currentText(), "GSCO");
    // A trader without it has none chosen.
    w->txtAwayTrader->clear();
    typeInto(w->txtAwayTrader, "noexec", w->txtAwaySymbol);
    EXPECT_TRUE(brokers().isEmpty());
    // -1 is the combo box's index for no choice, the state in which Add refuses with the unknown
    // broker text.
    EXPECT_EQ(w->cmbAwayExecBroker->currentIndex(), -1);

    // Coming back from another window is an activation: the trader box.
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really have become active first, otherwise activating the trade window
    // again would be no change and would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->txtAwayTrader);
    // Two trades were added above, so two sends may still be running at this point.
    ASSERT_TRUE(sendsEnded());
}

TEST_F(AwayTradeTest, AnEmptyOrZeroTotalAsksForZeroCommission) {
    frmAwayTrade* w = window();
    // Quantity 10 at price 2 with both commission boxes left empty, so the commission is the one
    // thing still open.
    enter("10", "2");
    clickOption(w->optSell);
    const QString question = "Do you want to enter the trade with 0 commission?";
    // Empty, then ".": No records nothing.
    for (const char* total : {"", "."}) {
        // setText places the total without leaving the box, so no per-share value is computed from
        // it. A lone point counts as no amount, like an empty box.
        w->txtAwayFlatCommission->setText(QString::fromLatin1(total));
        dialogs.expect(question, vbNo);
        click(w->cmdAwayAdd);
        EXPECT_EQ(dialogs.boxes().back().title, "Warning");
    }
    EXPECT_TRUE(executions().isEmpty());
    // The per-share value is set but its box is never left, so no total of 30 is computed. The
    // question still comes, which shows that the total alone decides.
    w->txtAwayPerShareCommission->setText("3");
    w->txtAwayFlatCommission->setText("0.00");
    // Three boxes in a row: the commission question checked by its text, the confirmation answered
    // Yes whatever it says, and the final notice.
    dialogs.expect(question, vbYes).answer(vbYes).expect("Trade Added");
    click(w->cmdAwayAdd);
    // The zero commission is the twelfth field; the per-share 3 appears nowhere in the record.
    EXPECT_EQ(executions(), (QStringList{"T1|ABC|10|2|S|AWAY|XYZ|R|-111|2|0|0|0|t"}));
    ASSERT_TRUE(sendsEnded());
}

TEST_F(AwayTradeTest, AnEmptyBrokerListDisablesAdd) {
    frmAwayTrade* w = window();
    // This trader has no brokers. Leaving his box brings up nothing; the message comes when the
    // broker list takes the focus.
    typeInto(w->txtAwayTrader, "noexec", w->txtAwaySymbol);
    dialogs.expect("Executing Broker List is Empty.\r\nUnable to add Trade(s)");
    focus(w->cmbAwayExecBroker);
    EXPECT_FALSE(w->cmdAwayAdd->isEnabled());
    EXPECT_EQ(dialogs.boxes().back().title, QString::fromLatin1(kAppTitle));

    // Reset does not bring Add back, because the broker list is still empty. Only a trader with
    // brokers does.
    click(w->cmdAwayReset);
    EXPECT_FALSE(w->cmdAwayAdd->isEnabled());
    // Reset has emptied the trader box, so t1 can be typed without clearing it. Moving straight to
    // the broker list loads his brokers and enables Add.
    typeInto(w->txtAwayTrader, "t1", w->cmbAwayExecBroker);
    EXPECT_TRUE(w->cmdAwayAdd->isEnabled());
}

TEST_F(AwayTradeTest, CommissionBoxes) {
    frmAwayTrade* w = window();
    // One row is a quantity, what is entered in one of the commission boxes, and what both should
    // show after that box is left. Leaving the per-share box computes the total; leaving the total
    // box computes the per-share value.
    const struct {
        const char* quantity;
        const char* perShare; // typed, then left; nullptr: the total is
        const char* total;
        const char* shownPerShare;
        const char* shownTotal;
    } cases[] = {
        {"3", nullptr, "10", "3.33333333333333", "10"},
        {"333", "0.015", "", "0.015", "4.995"},
        {"10", "2", "7", "2", "20"},
        {"10", "0", "7", "0", "7"},
        {"10", ".", "7", ".", "7"},
        {"10", "", "7", "", ""},
        {"10", nullptr, "", "", ""},
        // Exact to the fourth decimal, past the 15 digits a double shows.
        {"9876543", "12345.6789", "", "12345.6789", "121932628520.0427"},
        {"3", "0.00125", "", "0.00125", "0.0038"},
        {"4", nullptr, "1.2.3", "", "1.2.3"},
        {"4", "1.2.3", "9", "1.2.3", "9"},
    };
    for (const auto& c : cases) {
        // Cleared for each case because typeInto adds to existing text, and because an old
        // per-share value would be multiplied by the new quantity as soon as the quantity box is
        // left.
        for (QLineEdit* box :
             {w->txtAwayQuantity, w->txtAwayPerShareCommission, w->txtAwayFlatCommission})
            box->clear();
        typeInto(w->txtAwayQuantity, QString::fromLatin1(c.quantity), w->txtAwayPrice);
        EXPECT_EQ(w->LabelAwayQuantity->text(), c.quantity);
        if (c.perShare) {
            // The earlier total is set without being typed, so leaving the per-share box is the
            // only step that computes. With quantity 10, a per-share 2 replaces the 7 by 20, a 0
            // or a lone point leaves the 7, and an empty box empties it.
            w->txtAwayFlatCommission->setText(QString::fromLatin1(c.total));
            typeInto(w->txtAwayPerShareCommission, QString::fromLatin1(c.perShare),
                     w->txtAwayPrice);
        } else {
            // Total to per share: 10 over 3 shares gives 3.33333333333333. A total that is no
            // number, such as 1.2.3, stays as typed and gives no per-share value.
            typeInto(w->txtAwayFlatCommission, QString::fromLatin1(c.total), w->txtAwayPrice);
        }
        // The per-share text stays as typed even where the total is rounded: 3 times 0.00125 is
        // 0.00375, shown as 0.0038.
        EXPECT_EQ(w->txtAwayPerShareCommission->text(), c.shownPerShare) << c.quantity;
        EXPECT_EQ(w->txtAwayFlatCommission->text(), c.shownTotal) << c.quantity;
    }

    // A new quantity recomputes the total from the per-share value, never the reverse.
    w->txtAwayQuantity->clear();
    // The last case left 1.2.3 per share and 9 as total. Were the per-share value computed from
    // the total, it would now read 0.45.
    typeInto(w->txtAwayQuantity, "20", w->txtAwayPrice);
    EXPECT_EQ(w->txtAwayPerShareCommission->text(), "1.2.3");
    w->txtAwayPerShareCommission->setText("0.5");
    w->txtAwayQuantity->clear();
    typeInto(w->txtAwayQuantity, "30", w->txtAwayPrice);
    // 30 shares at 0.5 make 15, which replaces the total left from before.
    EXPECT_EQ(w->txtAwayFlatCommission->text(), "15");

    // Without a quantity above zero a commission box asks for one and computes nothing.
    for (const char* quantity : {"", "0"}) {
        // Emptying the quantity and leaving its box does not touch the 0.5 per share, so the check
        // below tells whether the commission box computed anything.
        w->txtAwayQuantity->clear();
        typeInto(w->txtAwayQuantity, QString::fromLatin1(quantity), w->txtAwayPrice);
        dialogs.expect("Quantity can not be zero!\r\nPlease enter Quantity before entering "
                       "Commission.");
        typeInto(w->txtAwayFlatCommission, "5", w->txtAwayPrice);
        EXPECT_EQ(w->txtAwayPerShareCommission->text(), "0.5") << quantity;
    }
}

// The total computed from the per-share value is recorded as computed, not
// read back from a text a double made.
TEST_F(AwayTradeTest, AComputedTotalIsRecordedExactly) {
    frmAwayTrade* w = window();
    enter("9876543", "1");
    clickOption(w->optBuy);
    // The focus moves on to the Reset button without pressing it: that leaves the per-share box,
    // which computes the total, and keeps the entry.
    typeInto(w->txtAwayPerShareCommission, "12345.6789", w->cmdAwayReset);
    // 9876543 times 12345.6789 has 16 digits, one more than the 15 a double is sure to keep, so a
    // detour through a double could change the last decimal.
    ASSERT_EQ(w->txtAwayFlatCommission->text(), "121932628520.0427");
    dialogs.answer(vbYes).expect("Trade Added");
    click(w->cmdAwayAdd);
    // The first box is the confirmation. It was answered without a check of its text, so its
    // commission line is checked here.
    EXPECT_TRUE(dialogs.boxes().front().text.contains("\tCommission: 121932628520.0427\r\n"))
        << dialogs.texts().join("#").toStdString();
    // Stops before first() is called on an empty list.
    ASSERT_EQ(executions().size(), 1);
    EXPECT_TRUE(executions().first().contains("|121932628520.0427|"))
        << executions().first().toStdString();
    ASSERT_TRUE(sendsEnded());
}

// The click on the broker list that takes the focus from the trader box opens
// the list, filled with that trader's brokers; leaving the box again with the
// same trader keeps the list, so the next click opens it at once.
TEST_F(AwayTradeTest, TheClickThatLeavesTheTraderBoxOpensTheFilledBrokerList) {
    frmAwayTrade* w = window();
    // Activating the window puts the focus into the trader box, so this is finished before the
    // test starts moving the focus itself.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    focus(w->txtAwayTrader);
    // Typed with plain key clicks because the trader box must keep the focus: the mouse click
    // below has to be what leaves it.
    QTest::keyClicks(w->txtAwayTrader, "t1");
    QTest::mouseClick(w->cmbAwayExecBroker, Qt::LeftButton);
    // The click starts the reading of the brokers. The list opens after that, so its visibility is
    // waited for and not read at once.
    EXPECT_TRUE(qbtest::WaitForOperations());
    QAbstractItemView* list = w->cmbAwayExecBroker->view();
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    const QStringList listed = brokers();
    // T1 has two active brokers, so a list opened before it was filled would show up here.
    EXPECT_GE(listed.size(), 2);
    QTest::keyClick(list, Qt::Key_Escape); // closes the list, not the window
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(w->isVisible());

    focus(w->txtAwayTrader);
    // No wait follows this click. If the brokers were read again for the same trader, the list
    // would not be open yet at the next line.
    QTest::mouseClick(w->cmbAwayExecBroker, Qt::LeftButton);
    EXPECT_TRUE(list->isVisible()); // at once: nothing was read again
    EXPECT_EQ(brokers(), listed);
    w->cmbAwayExecBroker->hidePopup();
}

// The away window checks what the executor would read, typed or pasted,
// before the commission question, the confirmation and the record.
TEST_F(AwayTradeTest, ASymbolThatWouldFrameTheExecutorsLineIsRefusedBeforeAnything) {
    frmAwayTrade* w = window();
    // A complete trade with a commission, so that the symbol is the only thing left to refuse.
    enter("100", "12.5");
    clickOption(w->optBuy);
    typeInto(w->txtAwayFlatCommission, "5", w->cmdAwayReset);
    const struct {
        const char* symbol;
        bool pasted;
        const char* refusal;
    } cases[] = {
        {"ibm@x", false, "The symbol cannot contain \"@\": it ends a message."},
        {"ibm|x", true, "The symbol cannot contain \"|\": it separates the fields of a message."},
        {"ibm@x|9999999|s", true, "The symbol cannot contain \"@\": it ends a message."},
        {"ibm|x", false, "The symbol cannot contain \"|\": it separates the fields of a message."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        w->txtAwaySymbol->clear();
        // Pasting and typing reach the box by different ways, so both are tried. The paste uses
        // the real clipboard and Ctrl+V, which needs the focus in the box.
        if (c.pasted) {
            focus(w->txtAwaySymbol);
            QApplication::clipboard()->setText(QString::fromLatin1(c.symbol));
            QTest::keyClick(w->txtAwaySymbol, Qt::Key_V, Qt::ControlModifier);
            focus(w->txtAwayQuantity);
        } else {
            typeInto(w->txtAwaySymbol, QString::fromLatin1(c.symbol), w->txtAwayQuantity);
        }
        // The box accepts the character and only turns the text to upper case; the refusal comes
        // from Add, not while typing.
        EXPECT_EQ(w->txtAwaySymbol->text(), QString::fromLatin1(c.symbol).toUpper());
        // The symbol holding both characters is refused for the "@", so one box comes up and not
        // two.
        dialogs.expect(QString::fromLatin1(c.refusal));
        click(w->cmdAwayAdd);
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(executions().isEmpty());
    EXPECT_TRUE(auditTrail().isEmpty());
    // The probe shows that the executor can be reached, and it is not counted itself. The zero
    // therefore means the window opened no connection.
    ASSERT_TRUE(executor->waitForProbeConnection());
    EXPECT_EQ(executor->connectionCount(), 0);
}
