/*
 * Drives the order routing window on a seeded database and compares three views of the rules: the
 * list, the selectors with their buttons, and the stored table. From and Exchange together
 * identify a rule, and To is what the rule sets; the add button turns into Edit when the chosen
 * pair has a rule. Saving writes the whole table anew in list order, numbered from 100, so the
 * tests compare complete tables and not single rows. The last two tests make the database fail,
 * once during a save and once during the load.
 */
#include "RefdataFixture.h"
#include "qb/frmOrderRouting.h"

#include <QComboBox>
#include <QPushButton>

using namespace qb;

namespace {

const char* const kSaved =
    "Order Routing Table Saved\r\n\r\nCommon data must be reloaded in Config Server and users "
    "must log off and on of Quellborne for the changes to take effect.";

class RoutingTest : public RefdataTest {
protected:
    void SetUp() override {
        RefdataTest::SetUp();
        // The ECNs fill the From box and the destinations fill the To box. The destinations
        // include markets of three and five letters and a contra with a blank, since To shows both
        // parts in one text.
        db().exec("insert into tblECN (ECN) values ('ARCX'), ('EDGX'), ('INET'), ('NITE')");
        db().exec(
            "insert into tblOrderRoutingDestination (Market, Contra) values ('NSDQ', 'INET'), "
            "('NSDQ', 'SMART ROUTE'), ('NYSE', 'ARCX'), ('IEX', 'IEXG'), ('EDGEA', 'EDGA')");
    }

    // Takes the bracketed rows as SQL text, in the column order named here. The window must be
    // opened afterwards to show them.
    void rules(const QString& values) {
        db().exec("insert into tblOrderRoutingRule (RuleNumber, FromECN, Market, Contra, Exchange) "
                  "values " +
                  values);
    }

    // The stored rules as "number|from|market|contra|exchange", by number.
    QStringList stored() {
        QStringList result;
        // Joining a null with || would make the whole line null, hence the coalesce: a rule for
        // all exchanges ends in a bare bar, as in "100|ARCX|NYSE|ARCX|".
        for (ado::Recordset rs = db().connect().execute(
                 "select RuleNumber || '|' || FromECN || '|' || Market || '|' || Contra || '|' || "
                 "coalesce(Exchange, '') from tblOrderRoutingRule order by RuleNumber");
             !rs.eof(); rs.moveNext())
            result << rs.field(0).text();
        return result;
    }

    // Works the box by keys, from the first entry downwards, so the window also reacts to the
    // entries passed on the way. The loop stops at the last entry if the text is not there. The
    // assertion then ends only this helper; the calling test goes on with its failure recorded.
    static void choose(QComboBox* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        while (box->currentText() != text && box->currentIndex() + 1 < box->count())
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }

    static QStringList shown(frmOrderRouting* w) {
        QStringList result;
        for (int i = 0; i < w->lvRules->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = w->lvRules->topLevelItem(i);
            result << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
        }
        return result;
    }
    // Gives the From and Exchange of the selected rule, or an empty text when none is selected.
    static QString selected(frmOrderRouting* w) {
        const auto rows = w->lvRules->selectedItems();
        return rows.isEmpty() ? QString() : rows.first()->text(0) + "|" + rows.first()->text(1);
    }
};

} // namespace

TEST_F(RoutingTest, AnEmptyTableOffersAdd) {
    frmOrderRouting* w = open<frmOrderRouting>();
    EXPECT_EQ(w->windowTitle(), "Prop Order Routing");
    EXPECT_EQ(w->lvRules->topLevelItemCount(), 0);
    EXPECT_EQ(w->cmbFrom->currentText(), "ARCX");
    // This destination was inserted last but comes first, so the box is sorted.
    EXPECT_EQ(w->cmbTo->currentText(), "EDGEA EDGA");
    EXPECT_EQ(w->cmbExchange->currentText(), "All");
    EXPECT_EQ(w->cmdAddEdit->text(), "&Add");
    EXPECT_FALSE(w->cmdRemove->isEnabled());
}

TEST_F(RoutingTest, RulesShowSortedAndTheFirstInTheSelectors) {
    rules("(100, 'NITE', 'IEX', 'IEXG', 'Q'), (101, 'INET', 'NSDQ', 'SMART ROUTE', null), "
          "(102, 'ARCX', 'NYSE', 'ARCX', null)");
    frmOrderRouting* w = open<frmOrderRouting>();
    // The order follows From and not the stored numbers: ARCX has 102 and leads. A null exchange
    // is shown as All and Q as Nasdaq.
    EXPECT_EQ(shown(w), QStringList({"ARCX|All|NYSE ARCX", "INET|All|NSDQ SMART ROUTE",
                                     "NITE|Nasdaq|IEX IEXG"}));
    EXPECT_EQ(w->cmbFrom->currentText(), "ARCX");
    EXPECT_EQ(w->cmbTo->currentText(), "NYSE ARCX");
    EXPECT_EQ(w->cmdAddEdit->text(), "&Edit");
    EXPECT_TRUE(w->cmdRemove->isEnabled());
    EXPECT_EQ(selected(w), "ARCX|All");

    // Matching: a pair with a rule selects it; another offers Add.
    choose(w->cmbFrom, "NITE");
    // NITE has a rule, but for Nasdaq only; with Exchange still at All the pair has none.
    EXPECT_EQ(w->cmdAddEdit->text(), "&Add");
    EXPECT_FALSE(w->cmdRemove->isEnabled());
    choose(w->cmbExchange, "Nasdaq");
    EXPECT_EQ(w->cmdAddEdit->text(), "&Edit");
    EXPECT_EQ(selected(w), "NITE|Nasdaq");

    // Clicking a rule shows it in the selectors.
    clickRow(w->lvRules, w->lvRules->topLevelItem(1));
    EXPECT_EQ(w->cmbFrom->currentText(), "INET");
    EXPECT_EQ(w->cmbExchange->currentText(), "All");
    EXPECT_EQ(w->cmbTo->currentText(), "NSDQ SMART ROUTE");
    EXPECT_EQ(w->cmdAddEdit->text(), "&Edit");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RoutingTest, AddEditAndRemoveRewriteTheTableNumberedFrom100) {
    // The rules are stored against the sorted order on purpose, so the first save must also
    // renumber them: ARCX goes from 101 to 100 and NITE from 100 to 102, with INET between them.
    rules("(100, 'NITE', 'IEX', 'IEXG', null), (101, 'ARCX', 'NYSE', 'ARCX', null)");
    frmOrderRouting* w = open<frmOrderRouting>();

    choose(w->cmbFrom, "INET");
    choose(w->cmbExchange, "Nasdaq");
    choose(w->cmbTo, "NSDQ SMART ROUTE");
    ASSERT_EQ(w->cmdAddEdit->text(), "&Add");
    dialogs.expect(kSaved);
    click(w->cmdAddEdit);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
    EXPECT_EQ(shown(w), QStringList({"ARCX|All|NYSE ARCX", "INET|Nasdaq|NSDQ SMART ROUTE",
                                     "NITE|All|IEX IEXG"}));
    // The pair just added now has a rule, so the button offers Edit without a new choice.
    EXPECT_EQ(w->cmdAddEdit->text(), "&Edit");
    // Markets of three and five letters and a contra with a blank keep their parts.
    EXPECT_EQ(stored(), QStringList({"100|ARCX|NYSE|ARCX|", "101|INET|NSDQ|SMART ROUTE|Q",
                                     "102|NITE|IEX|IEXG|"}));

    // Edit changes only To.
    choose(w->cmbFrom, "NITE");
    choose(w->cmbExchange, "All");
    choose(w->cmbTo, "EDGEA EDGA");
    // Changing To alone does not alter the pair, so the button still says Edit and the save
    // replaces the destination of the NITE rule.
    ASSERT_EQ(w->cmdAddEdit->text(), "&Edit");
    dialogs.expect(kSaved);
    click(w->cmdAddEdit);
    EXPECT_EQ(stored().last(), "102|NITE|EDGEA|EDGA|");
    EXPECT_EQ(w->lvRules->topLevelItemCount(), 3);

    // Remove the first: the others are renumbered.
    clickRow(w->lvRules, w->lvRules->topLevelItem(0));
    dialogs.expect(kSaved);
    click(w->cmdRemove);
    EXPECT_EQ(stored(), QStringList({"100|INET|NSDQ|SMART ROUTE|Q", "101|NITE|EDGEA|EDGA|"}));
    EXPECT_EQ(w->cmdAddEdit->text(), "&Add"); // ARCX/All has no rule any more
}

TEST_F(RoutingTest, AFailingAddRollsBackWithoutTheSavedBox) {
    rules("(100, 'ARCX', 'NYSE', 'ARCX', null), (101, 'NITE', 'IEX', 'IEXG', 'Q')");
    // The trigger is created after the seeded rules, or it would refuse the NITE row among them.
    // The save writes in list order, ARCX, EDGX, NITE, so the refusal comes at the last rule, when
    // earlier ones have already been written and have to be rolled back.
    db().exec("create function qb_refuse() returns trigger language plpgsql as $$ begin "
              "if new.FromECN = 'NITE' then raise exception 'no rules for NITE'; end if; "
              "return new; end $$");
    db().exec("create trigger qb_refuse before insert on tblOrderRoutingRule for each row "
              "execute function qb_refuse()");
    frmOrderRouting* w = open<frmOrderRouting>();
    choose(w->cmbFrom, "EDGX");
    dialogs.answer(vbOK);
    click(w->cmdAddEdit);
    // Exactly one box, the error: the saved message must not follow it.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes().at(0).text.contains("no rules for NITE"));
    EXPECT_EQ(stored(), QStringList({"100|ARCX|NYSE|ARCX|", "101|NITE|IEX|IEXG|Q"}));
    // A transaction left open here would carry over into the session's later work.
    EXPECT_FALSE(session().cnCurrent.inTransaction());
    EXPECT_EQ(w->lvRules->topLevelItemCount(), 3); // the list keeps the change
}

TEST_F(RoutingTest, ALoadFailureClosesThisWindowOnly) {
    // Two answers the load cannot use: a text that ends in error 9 and a null that ends in error
    // 94.
    const struct {
        const char* route;
        const char* number;
    } cases[] = {{"'MKT:INET*Market:NSDQ'", "Number: 9"}, {"null", "Number: 94"}};
    for (const auto& c : cases) {
        // The function is replaced before the window opens, because the routes are read while it
        // loads.
        db().exec(QStringLiteral("create or replace function UAD_GetOrderRoutes() returns table "
                                 "(OrderRoutes varchar) language sql as $$ select %1::varchar $$")
                      .arg(c.route));
        dialogs.answer(vbOK);
        // The guarded pointer turns null when the window is destroyed, so the check below never
        // touches a deleted object.
        QPointer<frmOrderRouting> w = openGuarded<frmOrderRouting>();
        settle();
        EXPECT_TRUE(w.isNull()) << c.route;
        EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
        EXPECT_TRUE(dialogs.boxes().back().text.contains(c.number)) << c.route;
    }
}
