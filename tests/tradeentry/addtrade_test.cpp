/*
 * Drives the add-trade form through its real widgets and checks what comes out at the far end.
 * Keys, pastes and clicks go in; the tests then read the message boxes, the rows in tblExecutions,
 * the audit trail, the line the executor received and the notices on the admin and configuration
 * channels. Expected boxes are registered with dialogs before the click that raises them. Tests
 * that look at notices call startMessaging before opening the form, and call awaitNotices before
 * reading a channel, because a missing notice proves nothing until a later marker has arrived.
 */
#include "TradeEntryFixture.h"

#include "qb/SimpleCombo.h"
#include "qb/frmAddTrade.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qb;

class AddTradeTest : public TradeEntryTest {
protected:
    // Opens the form on first use, so a test can start messaging beforehand; later calls return
    // the same form.
    frmAddTrade* window() {
        if (!window_)
            window_ = open<frmAddTrade>();
        return window_;
    }
    // Types a whole entry as the administrator does, leaving each box.
    void enter(const QString& trader, const QString& symbol, const QString& quantity,
               const QString& price, const QString& mmid) {
        // Each box hands the focus to the next, so its leaving code has run before the following
        // keys arrive. An empty argument types nothing but still moves the focus through the box.
        frmAddTrade* w = window();
        typeInto(w->txtTrader, trader, w->txtSymbol);
        typeInto(w->txtSymbol, symbol, w->txtQuantity);
        typeInto(w->txtQuantity, quantity, w->txtPrice);
        typeInto(w->txtPrice, price, w->txtMMID);
        typeInto(w->txtMMID, mmid, w->txtReason);
    }
    // Names come in the order findChildren returns the buttons, so the expected lists depend on
    // the order of the children in Frame1.
    QStringList enabledActions() {
        QStringList names;
        for (QRadioButton* option : window()->Frame1->findChildren<QRadioButton*>())
            if (option->isEnabled())
                names << option->objectName();
        return names;
    }

private:
    // Googletest builds a new fixture object for each test, so this starts null every time. The
    // base class deletes the form through its own guarded list; this pointer does not own it.
    frmAddTrade* window_ = nullptr;
};

TEST_F(AddTradeTest, KeyFilters) {
    // Letters in the symbol box swap case, so "aBc1!" shows "AbC1!". Quantity beeps once per
    // refused key: the a and the - of "12a3-" make two. Price drops keys silently: the fifth
    // decimal of "12.34567" and the second point of "1.2.3" vanish, and the digits after that
    // point still go in, giving "1.23".
    const struct {
        QLineEdit* frmAddTrade::*box;
        const char* keys;
        const char* shown;
        int beeps;
    } cases[] = {
        {&frmAddTrade::txtSymbol, "abc", "ABC", 0},
        {&frmAddTrade::txtSymbol, "aBc1!", "AbC1!", 0},
        {&frmAddTrade::txtTrader, "ab1x", "AB1X", 0},
        {&frmAddTrade::txtMMID, "xy", "XY", 0},
        {&frmAddTrade::txtQuantity, "12a3-", "123", 2},
        {&frmAddTrade::txtPrice, "12.34567", "12.3456", 0},
        {&frmAddTrade::txtPrice, "1.2.3", "1.23", 0},
        {&frmAddTrade::txtPrice, "1234.", "1234.", 0},
        {&frmAddTrade::txtPrice, "a1b", "1", 0},
    };
    for (const auto& c : cases) {
        QLineEdit* box = window()->*c.box;
        box->clear();
        // The counter runs on across the cases, so only the difference belongs to this one.
        const int before = dialogs.beeps();
        typeInto(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->text(), c.shown) << c.keys;
        EXPECT_EQ(dialogs.beeps() - before, c.beeps) << c.keys;
    }
    // Backspace passes in the price and quantity boxes.
    QTest::keyClick(window()->txtPrice, Qt::Key_Backspace);
    // The last case left "1" in the box, so a single Backspace empties it.
    EXPECT_EQ(window()->txtPrice->text(), "");
}

// A paste through the clipboard goes through the rules of typing: the
// symbol's letters take the other case, and a price that typing could not
// give is refused with the field's rule, leaving the box as it was.
TEST_F(AddTradeTest, APasteTakesTheRulesOfTyping) {
    startMessaging();
    frmAddTrade* w = window();
    auto paste = [](QLineEdit* box, const QString& text) {
        focus(box);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    typeInto(w->txtTrader, "t1", w->txtSymbol);
    paste(w->txtSymbol, "ibM");
    EXPECT_EQ(w->txtSymbol->text(), "IBm");
    typeInto(w->txtQuantity, "5", w->txtPrice);
    // One text per broken rule: too many decimals, two points, a letter. Typing would drop just
    // the offending key and keep "12.3456" of the first; a paste is refused whole, so the box
    // stays empty.
    for (const char* wrong : {"12.34567", "1.2.3", "12a"}) {
        dialogs.expect("Price takes a number with at most one decimal point and 4 digits after "
                       "it.");
        paste(w->txtPrice, QString::fromLatin1(wrong));
        EXPECT_EQ(w->txtPrice->text(), "") << wrong;
    }
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    paste(w->txtPrice, "12.5");
    EXPECT_EQ(w->txtPrice->text(), "12.5");
    focus(w->txtReason);
    EXPECT_TRUE(executions().isEmpty());

    clickOption(w->optBuy);
    dialogs.expect("Trade Added");
    click(w->cmdAdd);
    // The empty field is the MMID, which was never filled in; R comes from optRemove, which is
    // checked when the form opens, and the final f from the unticked chkFront.
    EXPECT_EQ(executions(), (QStringList{"T1|IBm|5|12.5|B|NONE||R|-999|0|0|0|0|f"}));
    ASSERT_TRUE(sendsEnded());
}

TEST_F(AddTradeTest, LeavingTheSymbolBoxEnablesTheActionsOfItsKind) {
    frmAddTrade* w = window();
    EXPECT_TRUE(enabledActions().isEmpty());
    EXPECT_EQ(w->cboMarkets->text(), "NONE");
    EXPECT_TRUE(w->optRemove->isChecked());

    // Leaving the box also trims it: " abc " becomes "ABC".
    typeInto(w->txtSymbol, " abc ", w->txtQuantity);
    EXPECT_EQ(w->txtSymbol->text(), "ABC");
    EXPECT_EQ(enabledActions(), (QStringList{"optBuy", "optSell", "optShortSell"}));
    EXPECT_TRUE(w->Frame3->isEnabled());

    // A market other than the default is set first, so that the check for NONE below shows that
    // leaving the box put it back.
    w->cboMarkets->setText("ARCA");
    w->txtSymbol->clear();
    // The run of marks shrinks to one, "!!!abc" to "!ABC", and the leading mark switches the form
    // to the open and close actions.
    typeInto(w->txtSymbol, "!!!abc", w->txtQuantity);
    EXPECT_EQ(w->txtSymbol->text(), "!ABC");
    EXPECT_EQ(enabledActions(),
              (QStringList{"optBuyToOpen", "optBuyToClose", "optSellToOpen", "optSellToClose"}));
    EXPECT_EQ(w->cboMarkets->text(), "NONE");
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->optAdd->isEnabled());
}

TEST_F(AddTradeTest, RefusalsInOrder) {
    frmAddTrade* w = window();
    // The steps build on each other: a change cures what the previous refusal complained of, or
    // shows that it still holds, so the next text pins which check comes after it. A reordered or
    // independent step would meet a different refusal.
    const struct {
        std::function<void()> change;
        const char* text;
    } steps[] = {
        {[] {}, "Please enter a trader id"},
        {[&] { typeInto(w->txtTrader, "   "); }, "Please enter a trader id"},
        {[&] {
             // The fixture does insert ZED, under MIA01, so a row in tblUser alone does not make
             // an id valid here.
             w->txtTrader->clear();
             typeInto(w->txtTrader, "zed");
         },
         "Invalid trader id"},
        {[&] {
             w->txtTrader->clear();
             typeInto(w->txtTrader, "t1");
         },
         "Please enter a symbol"},
        {[&] { typeInto(w->txtSymbol, "abc", w->txtQuantity); }, "Please enter a quantity"},
        {[&] { typeInto(w->txtQuantity, "100"); }, "Please enter a price"},
        {[&] { typeInto(w->txtPrice, "12.5"); }, "Please select action"},
        // An action the new symbol disables is no longer chosen.
        {[&] {
             clickOption(w->optBuy);
             w->txtSymbol->clear();
             typeInto(w->txtSymbol, "!abc", w->txtQuantity);
         },
         "Please select action"},
    };
    for (const auto& step : steps) {
        step.change();
        // Registered before the click, because the box comes up while click() is still running.
        dialogs.expect(QString::fromLatin1(step.text));
        click(w->cmdAdd);
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_EQ(dialogs.boxes().back().title, "Add Trades") << step.text;
    }
    EXPECT_FALSE(w->optBuy->isChecked());
    // Exactly one box per step: a refusal ends the attempt, and no second complaint or
    // confirmation follows it.
    EXPECT_EQ(dialogs.boxes().size(), std::size(steps));
    EXPECT_TRUE(executions().isEmpty());
}

TEST_F(AddTradeTest, TickedTradeIsConfirmedRecordedAuditedSentAndAnnounced) {
    startMessaging();
    frmAddTrade* w = window();
    // The leading space is deliberate: the box keeps " T1" to the end of the test, while the
    // confirmation, the record and the messages carry "T1".
    enter(" t1", "abc", "1000", "12.5", "xyz");
    clickOption(w->optBuy);
    clickOption(w->optAdd);
    clickOption(w->chkFront);
    typeInto(w->txtReason, "Missed fill");

    // The box groups the size and pads the price, "1,000" and "12.5000"; the record and the
    // messages carry 1000 and 12.5.
    const QString confirmation =
        "The following trade will be added: \r\n\r\n\tTrader: T1\r\n\tSymbol: ABC\r\n"
        "\tSize: 1,000\r\n\tPrice: 12.5000\r\n\tAction: B (Buy)\r\n\tMarket: NONE\r\n"
        "\tMMID: XYZ\r\n\tLiquidity: A\r\n\r\nIs everything correct?";
    // Answering No must leave no execution and no audit record, and must keep the entry, since the
    // second click below adds the same trade without retyping.
    dialogs.expect(confirmation, vbNo);
    click(w->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Add Trade Confirmation");
    EXPECT_TRUE(executions().isEmpty());
    EXPECT_TRUE(auditTrail().isEmpty());

    dialogs.expect(confirmation, vbYes).expect("Trade Added");
    click(w->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Add Trade");
    EXPECT_EQ(executions(), (QStringList{"T1|ABC|1000|12.5|B|NONE|XYZ|A|-999|0|0|0|0|t"}));
    // The same text is checked in three places: the form's sExecutorMessage, the bytes the
    // listener received and the second audit record.
    const QString line = "E|0|0|T1|ABC|1000|B|12.5|NONE|XYZ|A|300|Y|x|M|0|@\r\n";
    EXPECT_EQ(w->sExecutorMessage, line);
    ASSERT_TRUE(executor->waitForReceived(0, line.toLatin1()));
    // The audit record of a send is written when the send ends, so reading the trail before this
    // wait could miss the second line.
    ASSERT_TRUE(sendsEnded());
    EXPECT_EQ(auditTrail(),
              (QStringList{"4 Added trade: T1, ABC, B, 1000, 12.5, NONE, XYZ, Missed fill",
                           "4 Successfully added trade " + line + " to executor " + address}));
    // Both channels carry identical bytes. Comparing the whole datagram list also shows that the
    // trade was announced just once.
    const QByteArray notice = "T1|%AT|ABC|B|1000|12.5|NONE|XYZ|T1@";
    awaitNotices();
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{notice});
    EXPECT_EQ(configServer->received(0), notice);
    // The entry stays for the next trade.
    EXPECT_EQ(w->txtTrader->text(), " T1");
}

TEST_F(AddTradeTest, AfterABoxTheKeysGoWhereTheAdministratorClicked) {
    startMessaging();
    dialogs.takeActivation();
    frmAddTrade* w = window();
    EXPECT_EQ(QApplication::focusWidget(), w->txtTrader);
    enter("t1", "abc", "5", "12.5", "xyz");
    clickOption(w->optBuy);
    clickOption(w->chkFront);
    dialogs.answer(vbNo); // the confirmation
    click(w->cmdAdd);
    // A click into Quantity as the window comes back from the box, then typing.
    QTest::mouseClick(w->txtQuantity, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The keys go to whichever widget has the focus, not to txtQuantity by name, so a form that
    // pulled the focus back to the trader box would spoil "T1" and leave the quantity at 5. Here
    // "5" followed by "000" gives 5000.
    QTest::keyClicks(QApplication::focusWidget(), "000");
    EXPECT_EQ(w->txtTrader->text(), "T1");
    EXPECT_EQ(w->txtQuantity->text(), "5000");

    dialogs.answer(vbYes).expect("Trade Added");
    click(w->cmdAdd);
    EXPECT_EQ(executions(), (QStringList{"T1|ABC|5000|12.5|B|NONE|XYZ|R|-999|0|0|0|0|t"}));
    ASSERT_TRUE(sendsEnded());
}

TEST_F(AddTradeTest, UntickedTradeGoesNowhereButTheNoticeAndTestSymbolsAnnounceNothing) {
    startMessaging();
    frmAddTrade* w = window();
    enter("T1", "aTESTb", "5", "1", "");
    clickOption(w->optSell);
    dialogs.expect("Trade Added");
    click(w->cmdAdd);
    // Typed with inverted case, the symbol holds "test" in lower case: announced.
    EXPECT_EQ(executions(), (QStringList{"T1|AtestB|5|1|S|NONE||R|-999|0|0|0|0|f"}));
    awaitNotices();
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%AT|AtestB|S|5|1|NONE||T1@"});
    // Emptied so that the check after the second trade sees only what that trade sent.
    adminChannel->clear();

    w->txtSymbol->clear();
    // The swapped case gives "XTESTY", which holds TEST in capitals. The trade is still recorded
    // and audited, but no notice goes out.
    typeInto(w->txtSymbol, "xtesty", w->txtQuantity);
    clickOption(w->optSell);
    dialogs.expect("Trade Added");
    click(w->cmdAdd);
    EXPECT_EQ(executions().size(), 2);
    // One audit record per trade: with chkFront unticked there is no send, and so no second record
    // for it.
    EXPECT_EQ(auditTrail().size(), 2);
    awaitNotices();
    EXPECT_TRUE(adminChannel->datagrams().isEmpty());
    // Nothing went to the executor.
    ASSERT_TRUE(executor->waitForProbeConnection());
    // The probe has connected and the count is still zero, so the probe itself is not counted, and
    // an earlier send would show here.
    EXPECT_EQ(executor->connectionCount(), 0);
}

// A symbol holding what frames the messages, typed or pasted, is refused in a
// box naming it before anything is asked, recorded or sent; the console goes
// on, and a plain symbol then goes out byte for byte as before.
TEST_F(AddTradeTest, ASymbolThatWouldFrameTheMessagesIsRefusedBeforeAnything) {
    startMessaging();
    frmAddTrade* w = window();
    // The symbol is left empty because the cases below supply it; the other boxes are valid, so
    // the symbol is the only reason to refuse.
    enter("t1", "", "100", "10", "");
    // With the tick, a good entry would ask for confirmation and go to the executor, so a refusal
    // as the only box shows that the check comes before both.
    clickOption(w->chkFront);
    const struct {
        const char* symbol;
        bool pasted;
        const char* refusal;
    } cases[] = {
        {"ibm@x", false, "The symbol cannot contain \"@\": it ends a message."},
        {"ibm@x", true, "The symbol cannot contain \"@\": it ends a message."},
        {"ibm|x", false, "The symbol cannot contain \"|\": it separates the fields of a message."},
        {"ibm|%lo|0|bob", true,
         "The symbol cannot contain \"|\": it separates the fields of a message."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        w->txtSymbol->clear();
        if (c.pasted) {
            focus(w->txtSymbol);
            QApplication::clipboard()->setText(QString::fromLatin1(c.symbol));
            QTest::keyClick(w->txtSymbol, Qt::Key_V, Qt::ControlModifier);
            focus(w->txtQuantity);
        } else {
            typeInto(w->txtSymbol, QString::fromLatin1(c.symbol), w->txtQuantity);
        }
        // The framing characters do get into the box, by key and by paste alike; the refusal comes
        // at the click on cmdAdd.
        EXPECT_EQ(w->txtSymbol->text(), QString::fromLatin1(c.symbol).toUpper());
        clickOption(w->optBuy);
        dialogs.expect(QString::fromLatin1(c.refusal));
        click(w->cmdAdd);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(executions().isEmpty());
    EXPECT_TRUE(auditTrail().isEmpty());
    // The markers have come through both channels by now, so the empty lists mean that nothing was
    // sent rather than that it is still on its way.
    awaitNotices();
    EXPECT_TRUE(adminChannel->datagrams().isEmpty());
    EXPECT_TRUE(configServer->received().isEmpty());
    ASSERT_TRUE(executor->waitForProbeConnection());
    EXPECT_EQ(executor->connectionCount(), 0);

    // Only the symbol is replaced; trader, quantity, price and the tick have survived the
    // refusals.
    w->txtSymbol->clear();
    typeInto(w->txtSymbol, "ibm", w->txtQuantity);
    clickOption(w->optBuy);
    dialogs.answer(vbYes).expect("Trade Added");
    click(w->cmdAdd);
    // The empty MMID keeps its place between the bars, so the fields after it do not shift.
    const QByteArray line = "E|0|0|T1|IBM|100|B|10|NONE||R|300|Y|x|M|0|@\r\n";
    ASSERT_TRUE(executor->waitForReceived(0, line));
    ASSERT_TRUE(sendsEnded());
    awaitNotices();
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%AT|IBM|B|100|10|NONE||T1@"});
}
