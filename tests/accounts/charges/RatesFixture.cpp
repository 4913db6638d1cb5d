/*
 * Fills a database with charges and rebates and drives the Rates section the way a user would. The
 * list readers turn widgets into plain strings and numbers that a test can compare in one line.
 * The click helpers aim at real pixel positions and then wait for the operations they started.
 * Modal windows are scripted ahead: edit, choose and proceed queue an action on a ModalScript,
 * which runs it when the window comes up, so the queueing has to precede the click that opens the
 * window.
 */
#include "RatesFixture.h"

#include "qb/Dialogs.h"
#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAvailableUserList.h"
#include "qb/frmPrompt.h"
#include "qbtest/Operations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

void RatesTest::SetUp() {
    EditorTest::SetUp();
    // ALICE gets seven charges but only five rebates: her ARCA and Arca charges have no rebate
    // row.
    db().exec(R"(
        insert into tblBillingMarkets (Market) values ('EDGX');
        insert into tblCommRates (TraderID, Market, EcnLiquidity, SymbolListing, isETF, Charge,
                                  ChargeType, Sliding) values
            ('ALICE', 'NASDAQ', 'A', 'NASDAQ', 'N', 0.003, 'PerShare', 'N'),
            ('ALICE', 'NASDAQ', 'R', 'NASDAQ', 'N', 0.0025, 'PerShare', 'Y'),
            ('ALICE', 'ARCA', 'A', 'ARCA', 'Y', 0.002, 'PerShare', 'N'),
            ('ALICE', 'Arca', 'R', 'ARCA', 'N', 10, 'PerTrade', 'N'),
            ('ALICE', 'EDGX', 'A', 'ALL', 'N', 9, 'PerTrade', 'N'),
            ('ALICE', 'EDGX', 'R', 'ALL', 'N', 0.00005, 'PerShare', 'Y'),
            ('ALICE', 'OPTIONS', 'N', 'ALL', 'N', 0.65, 'Contract', 'N'),
            ('BOB', 'NASDAQ', 'A', 'NASDAQ', 'N', 0.0028, 'PerShare', 'N');
        insert into upload.tblAdminRebates (TraderID, Market, EcnLiquidity, SymbolListing, isETF,
                                            Rebate, Schedule) values
            ('ALICE', 'NASDAQ', 'A', 'NASDAQ', 'N', -0.002, 'M'),
            ('ALICE', 'NASDAQ', 'R', 'NASDAQ', 'N', -0.001, 'M'),
            ('ALICE', 'EDGX', 'A', 'ALL', 'N', 0.0005, 'D'),
            ('ALICE', 'EDGX', 'R', 'ALL', 'N', 0.0004, 'D'),
            ('ALICE', 'OPTIONS', 'N', 'ALL', 'N', 0.1, 'M');
    )");
}

fraRates& RatesTest::rates() {
    return *editor().sectionOf<fraRates>();
}

QComboBox* RatesTest::combo(const QString& name) {
    // Null when the editor has no combo box of that name.
    return editor().findChild<QComboBox*>(name);
}

void RatesTest::show(const QString& trader) {
    loadTrader(trader);
    clickNode(6);
}

QStringList RatesTest::rows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        // Hidden columns count too, so a row's string has one cell for each column of the widget.
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join('|');
    }
    return out;
}

QStringList RatesTest::column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

QStringList RatesTest::entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QList<int> RatesTest::selectedRows(QTreeWidget* list) {
    QList<int> out;
    // Walking the rows from the top gives ascending row numbers, whatever order they were selected
    // in.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            out << i;
    return out;
}

void RatesTest::clickHeader(QTreeWidget* list, int c) {
    QHeaderView* header = list->header();
    // The middle of the section in viewport coordinates: one that starts at 120 and is 80 wide is
    // clicked at x = 160.
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    qbtest::WaitForOperations();
}

void RatesTest::clickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers keys) {
    // The rectangle is in viewport coordinates, hence the click on the viewport. Nothing scrolls
    // here, so the row must already be in view.
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, at);
    qbtest::WaitForOperations();
}

void RatesTest::doubleClickRow(QTreeWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    // A plain click goes first, as with a real mouse, and whatever it starts has ended before the
    // double click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    qbtest::WaitForOperations();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    qbtest::WaitForOperations();
}

void RatesTest::edit(QTreeWidget* list, int row, const QString& typed) {
    ModalScript script;
    // The action is queued before the double click that opens the prompt. When the script goes out
    // of scope at the end of edit, it reports a prompt that never came up.
    script.then("frmPrompt", [typed](QWidget& w) {
        auto& prompt = static_cast<frmPrompt&>(w);
        QTest::keyClicks(prompt.txtValue, typed);
        qbtest::WaitForOperations();
        QTest::mouseClick(prompt.cmdOK, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
    doubleClickRow(list, row);
}

void RatesTest::choose(ModalScript& script, const QStringList& ids) {
    // The ids are captured by value, since the action runs after choose has returned.
    script.then("frmAvailableUserList", [ids](QWidget& w) {
        auto& pickList = static_cast<frmAvailableUserList&>(w);
        const QStringList all =
            static_cast<QStringListModel*>(pickList.lstUserList->model())->stringList();
        for (const QString& id : ids) {
            // Each id must be in the list; for a missing one indexOf gives -1, which is no row to
            // click.
            const QModelIndex index = pickList.lstUserList->model()->index(int(all.indexOf(id)), 0);
            QTest::mouseClick(pickList.lstUserList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pickList.lstUserList->visualRect(index).center());
            qbtest::WaitForOperations();
        }
        QTest::mouseClick(pickList.cmdOK, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
}

void RatesTest::proceed(ModalScript& script, QStringList* shown) {
    script.then("dlgCopyConfirmation", [shown](QWidget& w) {
        auto& confirm = static_cast<dlgCopyConfirmation&>(w);
        // Copied before OK is clicked, while the window still shows its rows. The pointer is kept
        // until then, so its target must outlive the script's run.
        if (shown)
            *shown = rows(confirm.lvParams);
        QTest::mouseClick(confirm.OKButton, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
}

void RatesTest::countChargeSelects() {
    // The real procedure is renamed and a wrapper takes its name, so callers notice nothing: each
    // call adds one row to the counting table and passes the inner result and cursor through. Call
    // it once per database and before the calls to be counted, because the table and the renamed
    // function can't be created twice.
    db().exec(R"(
        create table qb_test_select_calls (n integer);
        alter function usp_AdminCommissionSelect_v3(varchar) rename to qb_test_inner_select;
        create function usp_AdminCommissionSelect_v3(TraderID varchar(8), out return_value integer,
                                                     out rs1 refcursor)
        language plpgsql as $$
        begin
            insert into qb_test_select_calls values (1);
            select r.return_value, r.rs1 into return_value, rs1 from qb_test_inner_select(TraderID) r;
        end $$;
    )");
}

int RatesTest::chargeSelects() {
    // One row per call, so the row count is the number of calls. The table exists only after
    // countChargeSelects.
    return scalar("select count(*) from qb_test_select_calls").toInt();
}
