/*
 * Exercises the window that maintains futures products, from its rights and button states to
 * saving, auditing and exact decimals. The window is in a view, add or update state, and its three
 * buttons change their captions and meaning with it: the button that enters a state also saves,
 * and Close becomes Cancel. Tests therefore click the same button twice, filling the fields in
 * between. A save shows in the product table, in an audit record with code 22 and in the list, and
 * a refused save must leave all three alone.
 */
#include "RefdataFixture.h"
#include "qb/frmFutProducts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace qb;

namespace {

class FuturesTest : public RefdataTest {
protected:
    // ES is stored under two types, so a product is identified by symbol and type together; the
    // symbol alone would be ambiguous.
    void SetUp() override {
        RefdataTest::SetUp();
        db().exec("insert into tblFutRequirement (FutSymbol, FutType, FutSymbolName, "
                  "FutInitialMaint, FutMaintenance, ContractValue, TickSize) values "
                  "('ES', 'SPEC', 'E-mini S&P 500', 13200, 12000, 50, 0.25), "
                  "('CL', 'SPEC', 'Crude Oil', 6600, 6000, 1000, 0.01), "
                  "('ES', 'HEDGE', 'E-mini S&P', 12000, 12000, 50, 0.25)");
    }

    // Rights are taken away first because some tests open several windows, and grants from an
    // earlier one would otherwise still apply. They have to be in place before the window opens.
    frmFutProducts* window(bool add = true, bool update = true) {
        db().exec("delete from UA2_UserObject where UserID = 'ADMIN'");
        if (add)
            grant("frmFutProducts", "cmdAdd");
        if (update)
            grant("frmFutProducts", "cmdUpdate");
        return open<frmFutProducts>();
    }

    // Needs both symbol and type, as ES appears twice. Returns null when no row matches, which the
    // add test uses to check that its row was appended.
    static QTreeWidgetItem* row(frmFutProducts* form, const QString& symbol, const QString& type) {
        for (int i = 0; i < form->lvProducts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = form->lvProducts->topLevelItem(i);
            if (item->text(0) == symbol && item->text(1) == type)
                return item;
        }
        return nullptr;
    }

    // Joins caption and state of the three buttons, for example "Add- Save+ Cancel+", with + for
    // enabled and - for disabled. The ampersands of the Alt letters are removed.
    static QString buttons(frmFutProducts* form) {
        QStringList shown;
        for (QPushButton* button : {form->cmdAdd, form->cmdUpdate, form->cmdClose})
            shown << QString(button->text()).remove('&') + (button->isEnabled() ? "+" : "-");
        return shown.join(' ');
    }

    // Writes into the widgets directly, without key presses. setEditText lets the type be one that
    // is not in the list.
    static void fill(frmFutProducts* form, const QString& symbol, const QString& type,
                     const QString& name, const QString& init, const QString& maint,
                     const QString& contract, const QString& tick) {
        form->txtSymbol->setText(symbol);
        form->cmbTypes->setEditText(type);
        form->txtSymbolName->setText(name);
        form->txtInitMaint->setText(init);
        form->txtMaint->setText(maint);
        form->txtContractValue->setText(contract);
        form->txtTickSize->setText(tick);
    }

    int audits() { return count("select count(*) from tblAudit where auditCode = 22"); }
};

} // namespace

// The list opens sorted by symbol and then type, which puts ES HEDGE before ES SPEC.
TEST_F(FuturesTest, ListsProductsAndTypesAndSortsByHeaderClicks) {
    frmFutProducts* form = window();
    EXPECT_EQ(texts(form->lvProducts), QStringList({"CL", "ES", "ES"}));
    EXPECT_EQ(texts(form->lvProducts, 1), QStringList({"SPEC", "HEDGE", "SPEC"}));
    QStringList types;
    for (int i = 0; i < form->cmbTypes->count(); ++i)
        types << form->cmbTypes->itemText(i);
    EXPECT_EQ(types, QStringList({"HEDGE", "SPEC"}));

    QHeaderView* header = form->lvProducts->header();
    // Clicks the header five pixels inside the column; sectionViewportPosition takes any scrolling
    // into account.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    // The list is already ascending by symbol, so the first click on that column turns it round.
    // Column 2 was not the sorted one and needs two clicks to get to descending order.
    clickHeader(0);
    EXPECT_EQ(texts(form->lvProducts), QStringList({"ES", "ES", "CL"}));
    clickHeader(2);
    EXPECT_EQ(texts(form->lvProducts, 2),
              QStringList({"Crude Oil", "E-mini S&P", "E-mini S&P 500"}));
    clickHeader(2);
    EXPECT_EQ(texts(form->lvProducts, 2),
              QStringList({"E-mini S&P 500", "E-mini S&P", "Crude Oil"}));
}

TEST_F(FuturesTest, RightsDecideWhichStatesCanBeReached) {
    // "loaded" is the button row before a product is selected and "shown" the one after. The right
    // to update has no effect until a row is chosen, so in the last case Update changes from - to
    // + with the selection.
    const struct {
        bool add, update;
        const char* loaded;
        const char* shown;
    } cases[] = {
        {false, false, "Add- Update- Close+", "Add- Update- Close+"},
        {true, false, "Add+ Update- Close+", "Add+ Update- Close+"},
        {false, true, "Add- Update- Close+", "Add- Update+ Close+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        frmFutProducts* form = window(c.add, c.update);
        EXPECT_EQ(buttons(form), c.loaded);
        EXPECT_TRUE(form->txtSymbol->text().isEmpty());
        clickRow(form->lvProducts, row(form, "CL", "SPEC"));
        EXPECT_EQ(buttons(form), c.shown);
        EXPECT_EQ(form->txtSymbolName->text(), "Crude Oil");
        EXPECT_EQ(form->txtContractValue->text(), "1000");
        EXPECT_EQ(form->txtTickSize->text(), "0.01");
        // Both buttons are clicked whatever the rights, and the state reached tells which one
        // worked. With the update right the first click enters the update state; with only the add
        // right it does nothing and the second click enters the add state.
        click(form->cmdUpdate);
        click(form->cmdAdd);
        EXPECT_EQ(form->iEditState, c.update ? frmFutProducts::UpdateState
                                    : c.add  ? frmFutProducts::AddState
                                             : frmFutProducts::ViewState);
        form->close();
    }
}

TEST_F(FuturesTest, EachStateSetsButtonsFieldsAndList) {
    frmFutProducts* form = window();
    clickRow(form->lvProducts, row(form, "ES", "HEDGE"));
    EXPECT_EQ(buttons(form), "Add+ Update+ Close+");
    EXPECT_FALSE(form->txtSymbol->isEnabled());

    click(form->cmdUpdate);
    EXPECT_EQ(buttons(form), "Add- Save+ Cancel+");
    EXPECT_FALSE(form->lvProducts->isEnabled());
    EXPECT_FALSE(form->cmbTypes->isEnabled());
    EXPECT_EQ(form->txtInitMaint->text(), "12000");

    // The same button means Cancel now. No keeps the window in the update state; Yes drops the
    // changes and returns to the view.
    dialogs.expect("Would you like to discard all the changes?", vbNo);
    click(form->cmdClose);
    EXPECT_EQ(dialogs.boxes().back().title, "Cancel Operation");
    EXPECT_EQ(form->iEditState, frmFutProducts::UpdateState);
    dialogs.expect("Would you like to discard all the changes?", vbYes);
    click(form->cmdClose);
    EXPECT_EQ(buttons(form), "Add+ Update+ Close+");
    EXPECT_EQ(form->txtSymbol->text(), "ES"); // the selected row shown again

    // Starting an add clears the selection along with the fields. Cancelling it therefore returns
    // to a view with no product shown, where Update stays disabled.
    click(form->cmdAdd);
    EXPECT_EQ(buttons(form), "Save+ Update- Cancel+");
    EXPECT_TRUE(form->lvProducts->selectedItems().isEmpty());
    EXPECT_TRUE(form->txtSymbol->isEnabled() && form->cmbTypes->isEnabled());
    EXPECT_TRUE(form->txtSymbol->text().isEmpty() && form->txtInitMaint->text().isEmpty());
    dialogs.expect("Would you like to discard all the changes?", vbYes);
    click(form->cmdClose);
    EXPECT_EQ(buttons(form), "Add+ Update- Close+");
    EXPECT_TRUE(form->txtSymbolName->text().isEmpty());
}

// The boxes can take the focus in the view state but must ignore typing, Backspace and Delete
// alike.
TEST_F(FuturesTest, ViewStateKeysChangeNothing) {
    frmFutProducts* form = window();
    clickRow(form->lvProducts, row(form, "CL", "SPEC"));
    for (QLineEdit* box : {form->txtSymbolName, form->txtInitMaint, form->txtMaint,
                           form->txtContractValue, form->txtTickSize}) {
        const QString before = box->text();
        box->setFocus();
        QTest::keyClicks(box, "9x");
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    }
    // The counterpart: after Update the same box does accept typing, and "6000" becomes "60005".
    click(form->cmdUpdate);
    QTest::keyClick(form->txtMaint, Qt::Key_End);
    QTest::keyClicks(form->txtMaint, "5");
    EXPECT_EQ(form->txtMaint->text(), "60005");
}

// With a product shown, Escape from any box reaches the window and closes it
// (the boxes take no typing then, but the window's keys pass); each button
// has an Alt letter in every state.
TEST_F(FuturesTest, EscapeFromAShownProductsBoxesClosesTheWindow) {
    for (const char* name :
         {"txtSymbolName", "txtInitMaint", "txtMaint", "txtContractValue", "txtTickSize"}) {
        SCOPED_TRACE(name);
        // Guarded because a successful Escape closes the window, after which a plain pointer might
        // refer to an object that is gone.
        QPointer<frmFutProducts> form = openGuarded<frmFutProducts>();
        clickRow(form->lvProducts, row(form, "ES", "HEDGE"));
        EXPECT_TRUE(escapeCloses(form.data(), name));
    }
    frmFutProducts* form = window();
    auto keys = [form] {
        return QStringList{form->cmdAdd->text(), form->cmdUpdate->text(), form->cmdClose->text()};
    };
    // Compared with the ampersands, since the Alt letters matter here. They differ within each
    // state: Save uses S when it replaces Add but V when it replaces Update.
    EXPECT_EQ(keys(), (QStringList{"&Add", "&Update", "&Close"}));
    click(form->cmdAdd);
    EXPECT_EQ(keys(), (QStringList{"&Save", "&Update", "Ca&ncel"}));
    dialogs.expect("Would you like to discard all the changes?", vbYes);
    click(form->cmdClose);
    clickRow(form->lvProducts, row(form, "ES", "HEDGE"));
    click(form->cmdUpdate);
    EXPECT_EQ(keys(), (QStringList{"&Add", "Sa&ve", "Ca&ncel"}));
}

// Several cases have more than one bad field, so the message shows which check comes first. An add
// looks at symbol, type and then tick size. An update passes over the empty symbol and type and
// checks tick size, maintenance, initial maintenance, name and contract value, in that order.
TEST_F(FuturesTest, ValidationOrderDependsOnTheState) {
    const struct {
        bool add;
        const char *symbol, *type, *name, *init, *maint, *contract, *tick;
        const char* message;
    } cases[] = {
        {true, " ", "", "", "", "", "", "x", "Please specify symbol"},
        {true, "ZN", " ", "", "", "", "", "x", "Please specify product type"},
        {true, "ZN", "SPEC", "", "", "", "", "x", "Please specify valid tick size value"},
        {false, "", "", "", "", "", "", "x", "Please specify valid tick size value"},
        {false, "", "", "", "", "1e", "", "1", "Please specify valid maintenance value"},
        {false, "", "", "", " ", "2", "", "1", "Please specify valid initia maintenance value"},
        {false, "", "", "  ", "3", "2", "", "1", "Please specify symbol name"},
        {false, "", "", "N", "3", "2", "-", "1", "Please specify valid contract value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        frmFutProducts* form = window();
        if (c.add) {
            click(form->cmdAdd);
        } else {
            clickRow(form->lvProducts, row(form, "CL", "SPEC"));
            click(form->cmdUpdate);
        }
        // Filled only after the state is entered, because starting an add empties the fields.
        fill(form, c.symbol, c.type, c.name, c.init, c.maint, c.contract, c.tick);
        dialogs.expect(c.message);
        click(c.add ? form->cmdAdd : form->cmdUpdate);
        EXPECT_EQ(dialogs.boxes().back().title, "Invalid Data");
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
        EXPECT_EQ(form->iEditState, c.add ? frmFutProducts::AddState : frmFutProducts::UpdateState);
        form->close();
    }
    // Counted after all the cases, so a single audited refusal would show here.
    EXPECT_EQ(audits(), 0);
}

TEST_F(FuturesTest, AnAddSavesATypedTypeTrimmedAuditsAndAppendsTheRow) {
    frmFutProducts* form = window();
    click(form->cmdAdd);
    // The blanks around symbol, type and name are dropped before saving, but the lower case of
    // "zn" is kept. BOND is not among the types listed and is accepted as typed.
    fill(form, " zn ", "  BOND ", " 10-Year Note ", "2200", "2000.5", "1000", "0.015625");
    click(form->cmdAdd);
    EXPECT_EQ(form->iEditState, frmFutProducts::ViewState);
    // The row is found under 'ZN' although it is stored as zn, so the column compares without
    // regard to case.
    EXPECT_EQ(scalar("select FutSymbol || '|' || FutType || '|' || FutSymbolName || '|' || "
                     "FutMaintenance::float8 || '|' || TickSize::float8 from tblFutRequirement "
                     "where FutSymbol = 'ZN'"),
              "zn|BOND|10-Year Note|2000.5|0.015625");
    EXPECT_EQ(auditTrail(),
              QStringList({"22 The following futures product has been added:\r\n"
                           "Symbol: zn\r\nType: BOND\r\nName: 10-Year Note\r\n"
                           "Initial Maintenance: 2200\r\nFuture Maintenance: 2000.5\r\n"
                           "Contract Value: 1000\r\nTick Size: 0.015625\r\n"}));
    QTreeWidgetItem* added = row(form, "zn", "BOND");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(2), "10-Year Note");
    // The new row is not selected, and for that reason Update is disabled after the save.
    EXPECT_TRUE(form->lvProducts->selectedItems().isEmpty());
    EXPECT_EQ(buttons(form), "Add+ Update- Close+");
}

TEST_F(FuturesTest, ARefusedAddIsNotAuditedAndKeepsTheState) {
    frmFutProducts* form = window();
    click(form->cmdAdd);
    form->cmbTypes->setCurrentIndex(form->cmbTypes->findText("SPEC"));
    // CL with type SPEC is already seeded, so the database refuses the insert. The window stays in
    // the add state with the entries intact, and the list keeps its three rows.
    fill(form, "CL", "SPEC", "Crude", "1", "1", "1", "1");
    dialogs.expect("Unable to save futures product");
    click(form->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Save Failed");
    EXPECT_EQ(form->iEditState, frmFutProducts::AddState);
    EXPECT_EQ(form->txtSymbolName->text(), "Crude");
    EXPECT_EQ(audits(), 0);
    EXPECT_EQ(form->lvProducts->topLevelItemCount(), 3);
}

TEST_F(FuturesTest, AnUpdateSavesAuditsAndRefreshesTheName) {
    frmFutProducts* form = window();
    clickRow(form->lvProducts, row(form, "ES", "HEDGE"));
    click(form->cmdUpdate);
    form->txtSymbolName->setText(" E-mini Hedge ");
    form->txtTickSize->setText("0.5");
    click(form->cmdUpdate);
    EXPECT_EQ(form->iEditState, frmFutProducts::ViewState);
    // The list row and the box both show the trimmed name without the window being opened again.
    EXPECT_EQ(row(form, "ES", "HEDGE")->text(2), "E-mini Hedge");
    EXPECT_EQ(form->txtSymbolName->text(), "E-mini Hedge");
    EXPECT_EQ(form->txtTickSize->text(), "0.5");
    EXPECT_EQ(auditTrail(),
              QStringList({"22 The following futures product has been updated:\r\n"
                           "Symbol: ES\r\nType: HEDGE\r\nName: E-mini Hedge\r\n"
                           "Initial Maintenance: 12000\r\nFuture Maintenance: 12000\r\n"
                           "Contract Value: 50\r\nTick Size: 0.5\r\n"}));

    // The product went away meanwhile: the update is refused, the state kept.
    click(form->cmdUpdate);
    // Removed after the update state was entered, so it is the save that finds no product and not
    // the selection.
    db().exec("delete from tblFutRequirement where FutType = 'HEDGE'");
    dialogs.expect("Unable to save futures product");
    click(form->cmdUpdate);
    EXPECT_EQ(form->iEditState, frmFutProducts::UpdateState);
    // The one record is from the successful update; the refused one adds none.
    EXPECT_EQ(audits(), 1);
}

// The four numbers go to the database as the exact decimals typed, however
// many digits they have, and the record writes them as sent.
TEST_F(FuturesTest, ValuesAreStoredAndRecordedDigitForDigit) {
    // The first value has 18 significant digits, more than a double can carry reliably, so a
    // conversion on the way would alter it. The stored text is padded to the column's six
    // decimals, while the audit record drops leading and trailing zeros: "0100.500" is stored as
    // 100.500000 and recorded as 100.5.
    const struct {
        const char* symbol;
        const char* typed;
        const char* stored;
        const char* recorded;
    } cases[] = {
        {"Z1", "123456789012.123456", "123456789012.123456", "123456789012.123456"},
        {"Z2", "0100.500", "100.500000", "100.5"},
        {"Z3", ".25", "0.250000", "0.25"},
    };
    frmFutProducts* form = window();
    // One window serves all three adds, since each successful save brings it back to the view
    // state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        click(form->cmdAdd);
        fill(form, c.symbol, "SPEC", "Exact", c.typed, "99999999999.999999", "12345678.12345678",
             "0.0000000001");
        click(form->cmdAdd);
        EXPECT_EQ(scalar("select FutInitialMaint::text || '|' || FutMaintenance::text || '|' || "
                         "ContractValue::text || '|' || TickSize::text from tblFutRequirement "
                         "where FutSymbol = ?",
                         {c.symbol}),
                  QString(c.stored) + "|99999999999.999999|12345678.12345678|0.0000000001");
        // last() must not be called on an empty list, so the test ends here if nothing was
        // audited.
        ASSERT_FALSE(auditTrail().isEmpty());
        // Only the end of the record is compared, from the initial maintenance on; the lines
        // before it are covered by the add test.
        EXPECT_TRUE(auditTrail().last().endsWith(
            QString("Initial Maintenance: ") + c.recorded +
            "\r\nFuture Maintenance: 99999999999.999999\r\nContract Value: 12345678.12345678\r\n"
            "Tick Size: 0.0000000001\r\n"))
            << auditTrail().last().toStdString();
    }
}
