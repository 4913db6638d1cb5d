#pragma once
// The Commission and Adjust Fees sections on a fresh trading database: ALICE
// with a commission record (null minimum equity, no discount), BOB with a
// clearing code no firm has and a discount without end date, CAROL with
// neither a record nor a clearing account; "Training" is a clearing firm.
#include "RatesFixture.h"
#include "qb/fraAdjustFees.h"
#include "qb/fraCommission.h"

class QLineEdit;

class CommissionTest : public RatesTest {
protected:
    void SetUp() override;

    qb::fraCommission& commission();
    qb::fraAdjustFees& fees();
    // Loads a trader and shows the section of that frame id.
    void showSection(const QString& trader, int frameId);
    // Clears a box and types into it with real keys.
    static void retype(QLineEdit* box, const QString& typed);
    // Update answered Yes, then the one box it must show.
    void updateRefused(const QString& text);
    // The last box shown.
    const qb::test::RecordedBox& lastBox() const { return dialogs.boxes().back(); }
};
