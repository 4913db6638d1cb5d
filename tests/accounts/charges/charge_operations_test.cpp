// The charges operations on their own, with no window: what they refuse and
// with which box, what a failure at each of their steps leaves written, and
// the records they write.
#include "CommissionFixture.h"

#include "qb/AuditCode.h"
#include "qb/ChargeOperations.h"
#include "qb/WorkstationLocale.h"

using namespace qb;
using namespace qb::charges;

namespace {

// Calls the operations directly and reads their outcome. A refused run carries the box to show and
// has written nothing, a failed run carries an error, and a done run carries a value. Operations
// that write in several parts may be done and still list failed parts, so tests check
// failedParts() as well as isDone().
class ChargeOperationsTest : public CommissionTest {
protected:
    Access access() { return Access::Of(qbtest::TestSession()); }

    // ALICE's flat commission, her discount and her FDID, as stored.
    QString commissionState() {
        // Joined by bars, with nothing where a row or value is missing: "0.0035||" is the
        // fixture's state and "0.004|5|FD-77" the state after a full save.
        return scalar("select trim_scale(traderFlatCommission) from tblTraderCommission "
                      "where TraderID = 'ALICE'") +
               "|" +
               scalar("select trim_scale(commissionDiscount) from tblCommissionDiscount "
                      "where TraderID = 'ALICE'") +
               "|" + scalar("select FDID from tblAddress70A where TraderID = 'ALICE'");
    }

    // ALICE's stored record with the flat commission, the discount and the FDID edited.
    static CommissionEdits aliceEdits() {
        // The flag in each field says whether the user edited it. One field is edited for each
        // part of the save, namely the flat rate, the discount and the FDID, so saving this record
        // makes all three writes.
        CommissionEdits edits;
        edits.trader = "ALICE";
        edits.recordExists = true;
        edits.account = {"4AL1", false};
        // The firm is given by its name and its code separately; the audit record uses the code.
        edits.clearingFirm = {"Apex Clearing", false};
        edits.clearingCode = "0158";
        edits.schedule = {"3", false};
        edits.type = {"PerShare", false};
        edits.flat = {"0.004", true};
        edits.minEquity = {"1", false};
        edits.minOption = {"2.5", false};
        edits.discount = {"5", true};
        edits.discountEnds = QDate(2026, 9, 30);
        edits.reason = "Loyalty";
        edits.fdid = {"FD-77", true};
        return edits;
    }

    QStringList allAudits() { return auditTrail(); }
    // ALICE's commission as the fixture has it, and no audit record.
    void resetAlice() {
        // Emptying the audit table as well lets each round of a loop compare the whole trail from
        // the start.
        db().exec(R"(
            update tblTraderCommission set traderFlatCommission = 0.0035 where TraderID = 'ALICE';
            delete from tblCommissionDiscount where TraderID = 'ALICE';
            update tblAddress70A set FDID = null where TraderID = 'ALICE';
            delete from tblAudit;
        )");
    }
};

// Each expected record starts with its audit code: 16 for the commissions, 10 for the discount and
// the FDID.
const QString kCommissionAudit = "16 Commissions were modified for ALICE\r\nFlat rate = 0.004\r\n";
// A function and not a constant, so ShortDate runs when a test asks for the text and not during
// static initialisation.
QString discountAudit() {
    return "10 New commission discount has been saved for ALICE\r\nCommission discount: 5\r\n"
           "Discount end date: " +
           ShortDate(QDate(2026, 9, 30)) + "\r\nReason: Loyalty";
}
const QString kFdidAudit = "10 New FDID has been saved for ALICE\r\nFDID: FD-77\r\n";

} // namespace

// Each case breaks ALICE's edits in one way, or in two to show which check comes first, and
// expects the text, style and title of the box.
TEST_F(ChargeOperationsTest, TheCommissionSaveRefusesBeforeItWritesWithTheFieldsBox) {
    struct Case {
        const char* name;
        std::function<void(CommissionEdits&)> edit;
        QString text;
        int style;
        QString title;
    };
    const QString incomplete = "You need to fill in all commission fields";
    const QList<Case> cases{
        {"a first record with a field left",
         [](CommissionEdits& e) {
             // A first record needs all seven commission fields edited. Here six are flagged and
             // minOption is not, so the save is refused even though that field holds 2.5.
             e.recordExists = false;
             for (CommissionField* f :
                  {&e.account, &e.clearingFirm, &e.schedule, &e.type, &e.flat, &e.minEquity})
                 f->edited = true;
         },
         incomplete, vbOKOnly, "Quellborne Trading"},
        {"a first record without a firm",
         [](CommissionEdits& e) {
             // All seven fields are flagged this time, but the firm is empty, which is just as
             // incomplete.
             e.recordExists = false;
             for (CommissionField* f :
                  {&e.account, &e.schedule, &e.type, &e.flat, &e.minEquity, &e.minOption})
                 f->edited = true;
             e.clearingFirm = {"", true};
         },
         incomplete, vbOKOnly, "Quellborne Trading"},
        {"an @ in the account, before a long FDID",
         [](CommissionEdits& e) {
             // Both the account and the FDID are wrong here; the box about the account shows that
             // it is checked first.
             e.account = {" 4@L1 ", true};
             e.fdid = {QString(26, 'F'), true};
         },
         "@ sign cannot be used for Account", vbExclamation, ""},
        {"an FDID over 25 characters",
         [](CommissionEdits& e) {
             // 26 characters, one more than allowed.
             e.fdid = {QString(26, 'F'), true};
         },
         "Maximum FDID length is 25 characters", vbCritical, "Save failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommissionEdits edits = aliceEdits();
        c.edit(edits);
        const auto run = SaveCommissions(access(), edits);
        ASSERT_TRUE(run.isRefused());
        EXPECT_EQ(run.refusal().text, c.text);
        EXPECT_EQ(run.refusal().style, c.style);
        EXPECT_EQ(run.refusal().title, c.title);
    }
    // Unedited, neither the account nor the FDID is checked.
    CommissionEdits unedited = aliceEdits();
    // The same bad texts pass when their fields are not flagged as edited. With the discount
    // unflagged too, only the flat rate is written, hence "0.004||".
    unedited.account.text = "4@L1";
    unedited.fdid = {QString(26, 'F'), false};
    unedited.discount.edited = false;
    EXPECT_TRUE(SaveCommissions(access(), unedited).isDone());
    EXPECT_EQ(commissionState(), "0.004||");
}

TEST_F(ChargeOperationsTest, ACommissionNumberThatDoesNotConvertFailsBeforeAnyWrite) {
    // Puts "." into one numeric field per round. The minimum equity and the schedule are not
    // flagged as edited, yet they fail as well, so the numbers are converted regardless of the
    // flag.
    for (CommissionField CommissionEdits::*field :
         {&CommissionEdits::flat, &CommissionEdits::minEquity, &CommissionEdits::discount,
          &CommissionEdits::schedule}) {
        CommissionEdits edits = aliceEdits();
        (edits.*field).text = ".";
        const auto run = SaveCommissions(access(), edits);
        ASSERT_TRUE(run.isFailed());
        EXPECT_EQ(run.failure().number, vbErrTypeMismatch);
    }
    // The discount is written after the commissions, but its bad number still leaves the flat rate
    // at 0.0035: all conversions come before the first write.
    EXPECT_EQ(commissionState(), "0.0035||");
    EXPECT_TRUE(allAudits().isEmpty());
}

TEST_F(ChargeOperationsTest, TheCommissionSaveWritesEachPartWithItsRecordInOrder) {
    const auto run = SaveCommissions(access(), aliceEdits());
    ASSERT_TRUE(run.isDone());
    // The order matters to the tests below: commissions, then discount, then FDID, each followed
    // by its own audit record.
    EXPECT_EQ(run.value().written,
              (QList<CommissionWrite>{CommissionWrite::Commissions, CommissionWrite::Discount,
                                      CommissionWrite::Fdid}));
    EXPECT_TRUE(run.failedParts().empty());
    EXPECT_FALSE(run.value().refused);
    EXPECT_EQ(commissionState(), "0.004|5|FD-77");
    EXPECT_EQ(allAudits(), (QStringList{kCommissionAudit, discountAudit(), kFdidAudit}));

    // A first record's lines name every field, the firm by its code.
    CommissionEdits first = aliceEdits();
    first.trader = "CAROL";
    first.recordExists = false;
    first.account = {"5ca2", true};
    // Together with the account above and the flat rate, which aliceEdits already flags, this
    // makes the seven fields a first record needs.
    for (CommissionField* f :
         {&first.clearingFirm, &first.schedule, &first.type, &first.minEquity, &first.minOption})
        f->edited = true;
    // Without these two the save writes a single audit record, the one compared below.
    first.discount.edited = false;
    first.fdid.edited = false;
    ASSERT_TRUE(SaveCommissions(access(), first).isDone());
    EXPECT_EQ(allAudits().last(),
              "16 Commissions were modified for CAROL\r\nAccount = 5ca2\r\n"
              "Clearing Firm = 0158\r\nSchedule = 3\r\nCommission type = PerShare\r\n"
              "Flat rate = 0.004\r\nMin equity = 1\r\nMin option = 2.5\r\n");
}

TEST_F(ChargeOperationsTest,
       AFailureAtEachCommissionStepKeepsTheStepsBeforeAndWritesNothingOfItsOwn) {
    // One place where the save can break. A part and its audit record stand or fall together, so a
    // part's two steps expect the same state; the parts before it stay written and those after it
    // are not tried.
    struct Step {
        const char* name;
        QString table;
        // Condition on the row being written. It lets a step break one kind of audit record while
        // the others still go through.
        QString when;
        CommissionWrite part;
        QString state;      // after the save
        QStringList audits; // after the save
    };
    // The state grows from step to step: "0.0035||" while the commissions fail, "0.004||" once
    // only the discount fails, "0.004|5|" when just the FDID is left.
    const QList<Step> steps{
        {"the commission record",
         "tblTraderCommission",
         "true",
         CommissionWrite::Commissions,
         "0.0035||",
         {}},
        {"the commission record's audit",
         "tblAudit",
         "new.auditCode = 16",
         CommissionWrite::Commissions,
         "0.0035||",
         {}},
        {"the discount",
         "tblCommissionDiscount",
         "true",
         CommissionWrite::Discount,
         "0.004||",
         {kCommissionAudit}},
        {"the discount's audit",
         "tblAudit",
         "new.auditDetails like 'New commission%'",
         CommissionWrite::Discount,
         "0.004||",
         {kCommissionAudit}},
        {"the FDID",
         "tblAddress70A",
         "true",
         CommissionWrite::Fdid,
         "0.004|5|",
         {kCommissionAudit, discountAudit()}},
        {"the FDID's audit",
         "tblAudit",
         "new.auditDetails like 'New FDID%'",
         CommissionWrite::Fdid,
         "0.004|5|",
         {kCommissionAudit, discountAudit()}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        db().failWrites(step.table, step.when);
        const auto run = SaveCommissions(access(), aliceEdits());
        // The run counts as done although a part failed; the failure is found among the failed
        // parts, under the part it belongs to.
        ASSERT_TRUE(run.isDone());
        ASSERT_EQ(run.failedParts().size(), 1);
        ASSERT_TRUE(run.failedParts().has(step.part));
        EXPECT_TRUE(run.failedParts().first().description.contains("injected failure"));
        EXPECT_FALSE(run.value().written.contains(step.part));
        EXPECT_EQ(commissionState(), step.state);
        EXPECT_EQ(allAudits(), step.audits);
        // The injected failure is lifted first, because resetAlice writes to the same tables.
        db().healWrites(step.table);
        resetAlice();
    }
}

TEST_F(ChargeOperationsTest, AWriteItsProcedureRefusesEndsTheSaveWithItsBox) {
    // A commission type the database does not know: neither the discount nor
    // the FDID after it is written.
    db().exec("delete from tblCommTypes where CommType = 'PerShare'");
    // Here the procedure itself turns the write down. That is neither a refused run nor a failed
    // part: the run is done, and the box sits in its value.
    const auto refused = SaveCommissions(access(), aliceEdits());
    ASSERT_TRUE(refused.isDone());
    // An ASSERT, since the next lines read through the optional.
    ASSERT_TRUE(refused.value().refused);
    EXPECT_EQ(refused.value().refused->text, "Unable to save updated commissions information");
    EXPECT_EQ(refused.value().refused->style, vbCritical);
    EXPECT_EQ(refused.value().refused->title, "Save Failed");
    EXPECT_TRUE(refused.value().written.isEmpty());
    EXPECT_EQ(commissionState(), "0.0035||");
    EXPECT_TRUE(allAudits().isEmpty());
}

// ---------------------------------------------------------------- adjustments

TEST_F(ChargeOperationsTest, TheFirmAdjustmentRefusalsInOrder) {
    // In order: trader, account, amount, charge type, market, trader type, reason. Each case
    // spoils a copy of this record.
    const FirmAdjustmentEdits good{"ALICE", "4AL1", "5", "Rebate", "", "", "refund"};
    EXPECT_FALSE(FirmAdjustmentRefusal(good));
    // Most cases carry two faults and expect the box for the earlier one. This fixes the order of
    // the checks: trader, account, amount, charge type, reason.
    struct Case {
        std::function<void(FirmAdjustmentEdits&)> edit;
        QString text;
    };
    const QList<Case> cases{
        {[](FirmAdjustmentEdits& e) {
             e.trader = " ";
             e.traderAccount = "";
         },
         "Please load valid trader information first"},
        {[](FirmAdjustmentEdits& e) {
             e.traderAccount = "";
             e.amount = "x";
         },
         "Trader lacks DIVO account #. Adjustment cannot be inserted"},
        {[](FirmAdjustmentEdits& e) { e.amount = ""; },
         "Invalid or missing charge amount. Please correct it and try again."},
        {[](FirmAdjustmentEdits& e) {
             // A decimal comma does not make a valid amount, and this is reported ahead of the
             // missing charge type.
             e.amount = "1,5";
             e.chargeType = "";
         },
         "Invalid or missing charge amount. Please correct it and try again."},
        {[](FirmAdjustmentEdits& e) {
             e.chargeType = "";
             e.reason = "";
         },
         "Please select charge type"},
        {[](FirmAdjustmentEdits& e) {
             // <None> counts as no market, so a reason is needed and blanks do not pass for one.
             e.market = "<None>";
             e.reason = "  ";
         },
         "Please enter the reason for adjustment"},
    };
    for (const Case& c : cases) {
        FirmAdjustmentEdits edits = good;
        c.edit(edits);
        const auto refusal = FirmAdjustmentRefusal(edits);
        ASSERT_TRUE(refusal) << c.text.toStdString();
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->style, vbOKOnly);
        // The insert must refuse with the same text as the check on its own, so a caller that
        // skips the check still cannot write.
        const auto inserted = InsertFirmAdjustmentWithRecord(access(), edits);
        ASSERT_TRUE(inserted.isRefused());
        EXPECT_EQ(inserted.refusal().text, c.text);
    }
    // A market's fee needs no reason.
    FirmAdjustmentEdits fee = good;
    fee.market = "NEWS";
    fee.reason = "";
    EXPECT_FALSE(FirmAdjustmentRefusal(fee));
    EXPECT_TRUE(allAudits().isEmpty());
}

TEST_F(ChargeOperationsTest, AFirmAdjustmentIsWrittenWithItsRecordOrNotAtAll) {
    const auto adjustments = [this] { return count("select count(*) from tblFirmAdjustments"); };
    const int before = adjustments();
    // A charge turns the amount negative and NEWS is stored as DJNEWS, so the row reads
    // MKTDATA/DJNEWS/NonPro=-10.84. The reason given here is replaced by the market's text, while
    // the audit record keeps the amount as typed, plus sign included.
    FirmAdjustmentEdits fee{"ALICE", "4AL1", "+10.84", "Charge", "NEWS", "NonPro", "ignored"};
    db().failWrites("tblAudit");
    // The adjustment and its audit record are one unit: when the record cannot be written, the row
    // count stays as it was.
    EXPECT_TRUE(InsertFirmAdjustmentWithRecord(access(), fee).isFailed());
    EXPECT_EQ(adjustments(), before);

    db().healWrites("tblAudit");
    ASSERT_TRUE(InsertFirmAdjustmentWithRecord(access(), fee).isDone());
    EXPECT_EQ(scalar("select Kind || '/' || Market || '/' || TraderType || '=' || "
                     "trim_scale(Amount) from tblFirmAdjustments order by AdjustmentID desc"),
              "MKTDATA/DJNEWS/NonPro=-10.84");
    EXPECT_EQ(allAudits(), QStringList{"16 Firm adjustment of $+10.84 for trader ALICE with the "
                                       "following reason: Market Data Fee for DJNEWS, Trader "
                                       "Type:NonPro"});
}

TEST_F(ChargeOperationsTest, AProfitAdjustmentChecksThenWritesWithItsRecordOrNotAtAll) {
    // Blanks around the amount and the reason are dropped and the amount is stored with four
    // decimals, so the record at the end shows 12.3457 and "outage".
    const ProfitAdjustment good{"ALICE", " 12.34567 ", "R", " outage ", QDate(2026, 7, 1)};
    const auto refused = [this](ProfitAdjustment adjustment) {
        const auto inserted = InsertAdjustment(access(), adjustment);
        EXPECT_TRUE(inserted.isRefused());
        // The fallback of -1 matches no style, so a run that was not refused fails the check
        // without its refusal being read.
        EXPECT_EQ(inserted.isRefused() ? inserted.refusal().style : -1, vbInformation);
        return inserted.isRefused() ? inserted.refusal().text : QString();
    };
    ProfitAdjustment noReason = good;
    // The type is missing too, but the box asks for the reason, which is checked first.
    noReason.reason = " ";
    noReason.type = "";
    EXPECT_EQ(refused(noReason), "Please provide the reason");
    ProfitAdjustment noType = good;
    noType.type = "";
    EXPECT_EQ(refused(noType), "Please fill up fields");
    ProfitAdjustment noAmount = good;
    noAmount.amount = "";
    EXPECT_EQ(refused(noAmount), "Please fill up fields");
    ProfitAdjustment notANumber = good;
    // An amount that is present but not a number is not refused with a box; it fails when it is
    // converted.
    notANumber.amount = "12a";
    EXPECT_TRUE(InsertAdjustment(access(), notANumber).isFailed());

    const int before = count("select count(*) from tblAdjustFees");
    db().failWrites("tblAudit");
    // As with the firm adjustment, a failing audit record takes the inserted row back.
    EXPECT_TRUE(InsertAdjustment(access(), good).isFailed());
    EXPECT_EQ(count("select count(*) from tblAdjustFees"), before);
    db().healWrites("tblAudit");
    ASSERT_TRUE(InsertAdjustment(access(), good).isDone());
    EXPECT_EQ(count("select count(*) from tblAdjustFees"), before + 1);
    EXPECT_EQ(allAudits(), QStringList{"10 ALICE, Adjust fees inserted: 12.3457,R,outage"});
}

// ---------------------------------------------------------------- rates

TEST_F(ChargeOperationsTest, ARateSaveWritesItsRowsWithTheirRecordOrNothing) {
    // Cells in order: market, liquidity, listing, ETF flag, rate, charge type, sliding flag.
    const QList<RateCells> rows{
        {"NASDAQ", "Add", "NASDAQ", "N", "0.0031", "PerShare", "N"},
        {"EDGX", "Remove", "ALL", "N", "0.00006", "PerShare", "Y"},
    };
    const auto rates = [this] {
        // Named with its class because RatesTest has a column() of its own, which hides this one.
        // The order by makes the result EDGX A, EDGX R, NASDAQ A, NASDAQ R.
        return CoreDbTest::column(
            "select trim_scale(Charge) from tblCommRates where TraderID = 'ALICE' "
            "and Market in ('NASDAQ', 'EDGX') order by Market, EcnLiquidity");
    };
    const QStringList stored = rates();
    QList<RateCells> unconvertible = rows;
    // The bad rate, written with an exponent, sits in the second row, so a save that stored rows
    // one by one would leave the first one changed.
    unconvertible[1][4] = "1e3";
    const auto failed = SaveRates(access(), RateKind::Charges, "ALICE", unconvertible);
    ASSERT_TRUE(failed.isFailed());
    EXPECT_EQ(failed.failure().number, vbErrTypeMismatch);
    db().failWrites("tblAudit");
    EXPECT_TRUE(SaveRates(access(), RateKind::Charges, "ALICE", rows).isFailed());
    // Checked after both attempts: neither the unconvertible rate nor the failing audit record has
    // changed a stored rate.
    EXPECT_EQ(rates(), stored);
    EXPECT_TRUE(allAudits().isEmpty());

    db().healWrites("tblAudit");
    ASSERT_TRUE(SaveRates(access(), RateKind::Charges, "ALICE", rows).isDone());
    // The two saved rows replace their stored rates, 0.00006 for EDGX/Remove and 0.0031 for
    // NASDAQ/Add; EDGX's 9 and NASDAQ's 0.0025 were not in the save and stay.
    EXPECT_EQ(rates(), (QStringList{"9", "0.00006", "0.0031", "0.0025"}));
    EXPECT_EQ(allAudits(), QStringList{"10 Comm rates for ALICE have been changed:\r\n"
                                       "Comm rate for NASDAQ/Add set to 0.0031\r\n"
                                       "Comm rate for EDGX/Remove set to 0.00006\r\n"});
}

// Unlike a save, which is all or nothing with a single record, a copy works row by row: each row
// has its own audit record, and the first row that fails ends the run while the earlier ones stay.
TEST_F(ChargeOperationsTest, ARateCopyStopsAtTheFirstRowNotCopiedAndKeepsThoseBefore) {
    // Written in the long forms on purpose of the check below: Add, No and the padded rate end up
    // in the audit record as A, N and 0.003.
    const RateCells nasdaq{"NASDAQ", "Add", "NASDAQ", "No", " 0.003 ", "PerShare", "N"};
    const RateCells edgx{"EDGX", "Remove", "ALL", "N", "abc", "PerShare", "Y"};
    const RateCells options{"OPTIONS", "N/A", "ALL", "N", "0.65", "Contract", "N"};
    const auto copied = [this] {
        return count("select count(*) from tblCommRates where TraderID = 'CAROL'");
    };

    // A rate that is no number: the rows before it are copied, the rest not.
    const auto unconvertible =
        CopyRates(access(), RateKind::Charges, "CAROL", {nasdaq, edgx, options});
    // The failure is reported as a failed part of a finished run, together with the number of rows
    // copied before it.
    ASSERT_TRUE(unconvertible.isDone());
    // Only the NASDAQ row: the EDGX rate "abc" stops the copy, and the valid OPTIONS row after it
    // is not reached.
    EXPECT_EQ(unconvertible.value().copied, 1);
    ASSERT_TRUE(unconvertible.failedParts().has(RateCopyPart::Row));
    EXPECT_EQ(unconvertible.failedParts().first().number, vbErrTypeMismatch);
    EXPECT_EQ(allAudits(), QStringList{"16 Charges were modified for CAROL\r\nNASDAQ\r\nA\r\n"
                                       "NASDAQ\r\nN\r\n0.003\r\nPerShare\r\nN"});

    // A failing record takes its row back with it.
    db().failWrites("tblAudit");
    // The OPTIONS row alone is valid, so the failing audit table is the one thing that can stop
    // it.
    const auto failing = CopyRates(access(), RateKind::Charges, "CAROL", {options});
    ASSERT_TRUE(failing.isDone());
    EXPECT_EQ(failing.value().copied, 0);
    EXPECT_TRUE(failing.failedParts().has(RateCopyPart::Row));
    // Still the one NASDAQ row from the first copy, with its single audit record.
    EXPECT_EQ(copied(), 1);
    EXPECT_EQ(allAudits().size(), 1);
}
