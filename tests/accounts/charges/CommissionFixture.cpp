/*
 * Puts commission data on top of the rates fixture's database and gives tests a short way to reach
 * and drive two sections of the editor. The base set-up comes first, then the rows, then the
 * shared MPID list, so the list can hold TRNG. The helpers send real keys and clicks and then wait
 * for the operations these start, so a test can check the result on its next line.
 */
#include "CommissionFixture.h"

#include "qb/Dialogs.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qb;

void CommissionTest::SetUp() {
    RatesTest::SetUp();
    db().exec(R"(
        insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
            ('TRNG', 'Training', '0999', 'RGB(128,128,128)');
        insert into tblTraderCommission (TraderID, traderCommissionSchedule, traderCommissionType,
                                         traderFlatCommission, traderClearingFirm,
                                         TraderMinEquCommission, TraderMinOptCommission, Fundacct)
        values ('ALICE', 3, 'PerShare', 0.0035, '0158', null, 2.5, '700112233'),
               ('BOB', 1, 'PerTrade', 4.95, '7777', 1, 1, null);
        insert into tblCommissionDiscount (TraderID, commissionDiscount, DiscountEndDate)
            values ('BOB', 2, null);
    )");
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::MPIDs});
}

fraCommission& CommissionTest::commission() {
    return *editor().sectionOf<fraCommission>();
}

fraAdjustFees& CommissionTest::fees() {
    return *editor().sectionOf<fraAdjustFees>();
}

void CommissionTest::showSection(const QString& trader, int frameId) {
    loadTrader(trader);
    clickNode(frameId);
}

void CommissionTest::retype(QLineEdit* box, const QString& typed) {
    // Unlike the typed keys, clear() emits no textEdited.
    box->clear();
    QTest::keyClicks(box, typed);
    qbtest::WaitForOperations();
}

void CommissionTest::updateRefused(const QString& text) {
    // Both answers are queued before the click, because the boxes come up while it is handled.
    dialogs.answer(qb::vbYes).expect(text);
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
}
