/*
 * Holds fixed the rules that text typed for an account must pass on its way to being stored or
 * sent. Number, note, platform and key rules read single texts; the checks give back nothing or
 * one refusal with its field and message; the builders turn edits into audit lines and wire
 * messages. The tests call free functions with literal input, need no database or window and share
 * no state. They compare whole strings, so wording, line order, separators and CR LF breaks all
 * count as behaviour.
 */
#include "qb/AccountRules.h"
#include "qb/BuyingPowerTexts.h"

#include "qb/CurrentError.h"
#include "qb/Envelopes.h"

#include <gtest/gtest.h>

using namespace qb::account;

TEST(AccountNumbers, NumericTextsAndWholeNumbers) {
    EXPECT_TRUE(IsNumeric("25000"));
    // Blanks around a number are allowed, but a text of blanks alone is refused below, so a caller
    // cannot take blank as zero.
    EXPECT_TRUE(IsNumeric(" -12.5 "));
    EXPECT_TRUE(IsNumeric(".5"));
    EXPECT_TRUE(IsNumeric("1e5"));
    EXPECT_FALSE(IsNumeric(""));
    EXPECT_FALSE(IsNumeric("   "));
    EXPECT_FALSE(IsNumeric("1-2..3"));
    EXPECT_FALSE(IsNumeric("1,000")); // separators are removed by the caller
    // Well formed, but beyond the range of a double: a text counts as numeric only when its value
    // can be held.
    EXPECT_FALSE(IsNumeric("1e999"));
    EXPECT_EQ(WithoutSeparators("1,000,000.50"), "1000000.50");

    // Halves go to the even neighbour, as the console's conversions do.
    EXPECT_EQ(ToInt32("1500.6"), 1501);
    EXPECT_EQ(ToInt32("2.5"), 2);
    EXPECT_EQ(ToInt32("3.5"), 4);
    EXPECT_EQ(ToInt16("32767"), 32767);
    // The range applies to the rounded value: 32767.5 goes to the even 32768, one past the 16-bit
    // maximum, and gives no value instead of wrapping round.
    EXPECT_EQ(ToInt16("32767.5"), std::nullopt);
    EXPECT_EQ(ToInt16("-32768"), -32768);
    EXPECT_EQ(ToInt16("x"), std::nullopt);
    EXPECT_EQ(ToInt32("2147483648"), std::nullopt);
}

TEST(AccountNotes, DoubleBlanksSurviveTheStoredForm) {
    // Each blank is stored as a bar, so two blanks become two bars and their number survives the
    // way back.
    EXPECT_EQ(NotesToStored("call  me later"), "call||me|later");
    EXPECT_EQ(NotesFromStored("call||me|later"), "call  me later");
    // Bars at either end turn into blanks and are then trimmed, so outer blanks do not survive the
    // round trip.
    EXPECT_EQ(NotesFromStored("|padded|"), "padded");
    EXPECT_EQ(NotesFromStored(""), "");

    // The box holds LF; the record CR LF, which counts two towards the limit.
    EXPECT_EQ(NotesWithCrLf("a\nb\n"), "a\r\nb\r\n");
    // Counted with CR LF, "ab", the break and "c" make 2 + 2 + 1 = 5, so "d" is dropped. The
    // result still holds LF alone.
    EXPECT_EQ(NotesFitting("ab\ncd", 5), "ab\nc");
    // "abc" takes 3 of the 4 and the break needs 2, so the whole break goes and one place stays
    // unused.
    EXPECT_EQ(NotesFitting("abc\nd", 4), "abc"); // the break is not cut in two
    EXPECT_EQ(NotesFitting("abc", 3), "abc");
}

TEST(AccountPlatforms, StoredTextsAndLists) {
    struct Case {
        const char* stored;
        bool qb, w, m;
    };
    // Order is free, a repeated name counts once, and unknown or empty parts are skipped without
    // spoiling the rest.
    const Case cases[] = {
        {"W|QB|M", true, true, true}, {"QB|W|M", true, true, true},
        {"|W", false, true, false},   {"QB|X|qb", true, false, false},
        {"", false, false, false},    {"M|M||", false, false, true},
    };
    for (const Case& c : cases) {
        const Platforms p = ParsePlatforms(c.stored);
        EXPECT_EQ(p.qb, c.qb) << c.stored;
        EXPECT_EQ(p.w, c.w) << c.stored;
        EXPECT_EQ(p.m, c.m) << c.stored;
    }
    EXPECT_TRUE(ParsePlatforms("W|QB|M").all());
    // The list is written in the fixed order QB, W, M, whatever order was stored. "W|QB|M"
    // therefore comes back as "QB|W|M", and comparing the texts would show a change where the
    // flags show none.
    EXPECT_EQ(PlatformList({true, true, true}), "QB|W|M");
    EXPECT_EQ(PlatformList({true, false, true}), "QB|M");
    // Without QB the bar before the next name stays, so W alone is "|W". ParsePlatforms reads that
    // form back, as the third case above shows.
    EXPECT_EQ(PlatformList({false, true, false}), "|W");
    EXPECT_EQ(PlatformList({false, true, true}), "|W|M");
    EXPECT_EQ(PlatformList({}), "");
}

TEST(AccountKeys, EveryBoxAndKeyKind) {
    struct Case {
        const char* box;
        char16_t key;
        // The beep goes with refusal in each row, but the mark is separate: a letter refused in
        // txtBuyingPower still marks the box, while one refused in txtBPMultiple does not.
        bool accepted, beep, marked;
    };
    // Backspace 8, Enter 13, Escape 27, Ctrl+C 3, Ctrl+V 22.
    const Case cases[] = {
        {"txtName", u'a', true, false, true},
        {"txtName", 3, true, false, true},
        {"txtName", u'@', true, false, true},
        {"txtPrimaryEmail", u'@', true, false, true},
        {"txtNyseVan", u'x', true, false, true},
        {"txtShortRequestInputLimit", u'x', true, false, true},
        {"txtTraderNotes", 13, true, false, true},
        {"txtRule80", u'a', true, false, true},
        {"txtBuyingPower", u'5', true, false, true},
        {"txtBuyingPower", u'a', false, true, true},
        {"txtBuyingPower", u'.', false, true, true},
        {"txtBuyingPower", 8, true, false, true},
        {"txtBuyingPower", 13, false, true, true},
        {"txtBPMultiple", u'.', true, false, true},
        {"txtBPMultiple", u'a', false, true, false},
        {"txtBPMultiple", u'-', false, true, false},
        {"txtBPMultiple", 8, true, false, true},
        {"txtBPDelta", u'-', true, false, true},
        {"txtBPDelta", u'.', true, false, true},
        {"txtBPDelta", u'x', false, true, true},
        {"txtFloatBP", u'.', true, false, true},
        {"txtFloatBP", u'-', false, true, true},
        {"txtMaxFloatBP", u'.', false, true, true},
        {"txtShares", 22, false, true, true},
        {"txtShares", 27, false, true, true},
        {"txtShares", u'9', true, false, true},
        {"txtManualShares", u' ', false, true, true},
        {"txtMaxContracts", u'0', true, false, true},
        {"txtQBTOptLevel", u'q', false, true, true},
        {"txtQBTOptLevel", 8, true, false, true},
        {"txtEquity", u'x', true, false, false}, // no rules
    };
    for (const Case& c : cases) {
        const KeyOutcome o = AccountKeyRule(c.box, QChar(c.key));
        // The key is printed as a number because Backspace, Enter and the Ctrl keys have no
        // readable character.
        EXPECT_EQ(o.accepted, c.accepted) << c.box << " " << int(c.key);
        EXPECT_EQ(o.beep, c.beep) << c.box << " " << int(c.key);
        EXPECT_EQ(o.marked, c.marked) << c.box << " " << int(c.key);
    }
    // A full-width digit is no digit here.
    EXPECT_FALSE(AccountKeyRule("txtShares", QChar(0xFF15)).accepted);
    // The outcome also carries the character to enter: txtRule80 turns a letter into its capital
    // and leaves a digit alone, while txtName keeps the letter as typed.
    EXPECT_EQ(AccountKeyRule("txtRule80", QChar('a')).character, QChar('A'));
    EXPECT_EQ(AccountKeyRule("txtRule80", QChar('7')).character, QChar('7'));
    EXPECT_EQ(AccountKeyRule("txtName", QChar('a')).character, QChar('a'));
    EXPECT_EQ(MaxLengthOf("txtName"), 50);
    EXPECT_EQ(MaxLengthOf("txtTraderNotes"), 255);
    EXPECT_EQ(MaxLengthOf("txtBuyingPower"), 32);
    EXPECT_EQ(MaxLengthOf("txtShares"), 0);
}

namespace {
// The three numbers that may not be empty, two of them with separators to show that the check
// removes these itself. Each case below changes a fresh copy, so its refusal comes from that
// change alone.
AccountNumbers Valid() {
    AccountNumbers n;
    n.shares = "1,000";
    n.buyingPower = "25,000";
    n.maxContracts = "10";
    return n;
}
} // namespace

TEST(AccountChecks, RefusalsInOrderWithTheirBoxes) {
    EXPECT_EQ(CheckAccountNumbers(Valid()), std::nullopt);

    struct Case {
        std::function<void(AccountNumbers&)> change;
        AccountField field;
        const char* text;
    };
    // Buying power meets two ranges in turn. 1e16 fails the wider one of fifteen nines;
    // 922,337,203,685,478 and even -999999999999999 pass that and fail the narrower one, so the
    // two messages name different limits.
    const Case cases[] = {
        {[](AccountNumbers& n) {
             // Both values are wrong and only the first is reported, which fixes shares as checked
             // before buying power.
             n.shares = "";
             n.buyingPower = "x";
         },
         AccountField::DefaultShares, "Max Shares has to be a numeric value"},
        {[](AccountNumbers& n) { n.buyingPower = ""; }, AccountField::BuyingPower,
         "Buying power has to be a numeric value"},
        {[](AccountNumbers& n) { n.qbtOptLevel = "1a"; }, AccountField::QBTOptionsLevel,
         "QBT Options Level has to be a numeric value"},
        {[](AccountNumbers& n) { n.maxContracts = ""; }, AccountField::MaxContracts,
         "Max Contracts has to be a numeric value"},
        {[](AccountNumbers& n) { n.shares = "3,000,000,000"; }, AccountField::DefaultShares,
         "Max Shares has to be a value from -2147483648 to 2147483647"},
        {[](AccountNumbers& n) { n.buyingPower = "1e16"; }, AccountField::BuyingPower,
         "Buying power has to be a value from -999999999999999 to 999999999999999"},
        // More than an exact amount holds, though the column would take it.
        {[](AccountNumbers& n) { n.buyingPower = "922,337,203,685,478"; },
         AccountField::BuyingPower,
         "Buying power has to be a value from -922337203685477 to 922337203685477"},
        {[](AccountNumbers& n) { n.buyingPower = "-999999999999999"; }, AccountField::BuyingPower,
         "Buying power has to be a value from -922337203685477 to 922337203685477"},
        {[](AccountNumbers& n) { n.manualShares = "9999999999"; }, AccountField::ManualShares,
         "Max Order Size has to be a value from -2147483648 to 2147483647"},
        {[](AccountNumbers& n) { n.shortLimit = "40,000"; }, AccountField::ShortLimit,
         "Short Request Input Limit has to be a value from -32768 to 32767"},
        {[](AccountNumbers& n) { n.maxFloatBP = "3,000,000,000"; }, AccountField::MaxFloatBP,
         "Max Float BP has to be a value from -2147483648 to 2147483647"},
        {[](AccountNumbers& n) {
             // 32768 fits 32 bits and would pass alone. With a marked, filled Float BP it must fit
             // 16 bits, and since "1" is itself valid, the refusal names Max Float BP.
             n.maxFloatBP = "32768";
             n.floatBP = "1";
             n.floatBPMarked = true;
         },
         AccountField::MaxFloatBP, "Max Float BP has to be a value from -32768 to 32767"},
        {[](AccountNumbers& n) {
             // The mark matters: without it Float BP is not judged, as the unmarked 99999 further
             // down shows.
             n.floatBP = "70000";
             n.floatBPMarked = true;
         },
         AccountField::FloatingMultiple, "Float BP has to be a value from -32768 to 32767"},
        {[](AccountNumbers& n) {
             n.floatBP = "1..2";
             n.floatBPMarked = true;
         },
         AccountField::FloatingMultiple, "Float BP has to be a numeric value"},
    };
    for (const Case& c : cases) {
        AccountNumbers n = Valid();
        c.change(n);
        const auto refusal = CheckAccountNumbers(n);
        // A missing refusal ends the test here, before the lines below read through an empty
        // optional.
        ASSERT_TRUE(refusal.has_value()) << c.text;
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->style, qb::vbCritical);
        EXPECT_EQ(refusal->title, "Invalid value");
    }

    // Values the save treats as "none" pass: empty QBT level, short limit,
    // Max Order Size and an unmarked or empty Float BP.
    AccountNumbers n = Valid();
    n.shortLimit = "abc"; // not numeric: stored as 500
    n.floatBP = "99999";  // not marked: not saved
    // Unlike 3,000,000,000 above, a text that is not numeric passes here: Max Float BP is held to
    // its range only when it reads as a number.
    n.maxFloatBP = "x";
    // The messages name whole numbers, yet this fraction passes: the lowest 64-bit integer divided
    // by 10000 is exactly -922337203685477.5808.
    n.buyingPower = "-922,337,203,685,477.5808"; // the most negative amount
    EXPECT_EQ(CheckAccountNumbers(n), std::nullopt);
    n.maxFloatBP = "40,000"; // compared as a 16-bit number only with a marked Float BP
    EXPECT_EQ(CheckAccountNumbers(n), std::nullopt);
    n.floatBPMarked = true;
    // Max Float BP is still 40,000 and Float BP is now marked, but empty. The 16-bit range applies
    // only when there is also a value to save.
    n.floatBP = "";
    EXPECT_EQ(CheckAccountNumbers(n), std::nullopt);
}

TEST(AccountChecks, TextsThatFitTheirColumns) {
    const QString longest = QString(88, 'e') + "@example.com"; // 100 characters
    // The blanks make the second text 34 characters long, yet it passes the limit of 32: length is
    // counted after trimming.
    EXPECT_EQ(CheckAccountTexts({"A", " " + QString(32, 'v') + " ", longest, "mgn"}), std::nullopt);
    const auto capacity = CheckAccountTexts({"AB", "", "", ""});
    ASSERT_TRUE(capacity);
    EXPECT_EQ(capacity->field, AccountField::OrderCapacity);
    EXPECT_EQ(capacity->text, "Capacity can hold at most 1 character");
    EXPECT_EQ(CheckAccountTexts({"", QString(33, 'v'), "", ""})->text,
              "NYSE VAN can hold at most 32 characters");
    // One more "e" makes 101 characters in the form of an address, so it is the length that is
    // refused.
    EXPECT_EQ(CheckAccountTexts({"", "", "e" + longest, ""})->field, AccountField::Email);
    // A changed e-mail is an address or empty (to clear it); one left as it
    // was loaded is not judged again.
    const auto address = CheckAccountTexts({"", "", "x'; drop table tblUser; --", ""});
    ASSERT_TRUE(address);
    EXPECT_EQ(address->field, AccountField::Email);
    EXPECT_EQ(address->text, "Primary Email must be an address such as name@example.com");
    // A single blank counts as empty and so clears the address.
    EXPECT_EQ(CheckAccountTexts({"", "", " ", ""}), std::nullopt);
    // The fifth value says whether the e-mail was changed. Left out, as in the calls above, it
    // counts as changed and the text is judged.
    EXPECT_EQ(CheckAccountTexts({"", "", "legacy text", "", false}), std::nullopt);
    EXPECT_EQ(CheckAccountTexts({"", "", "", "cash"})->text,
              "Account Type can hold at most 3 characters");
}

TEST(AccountChecks, MaxOrderSizeBoundsMaxQuantity) {
    // A result means that Max Quantity must be lowered to it; no result means that it stays, as
    // with an equal or larger Max Order Size.
    EXPECT_EQ(BoundedMaxQuantity("1,000", "500"), 500);
    EXPECT_EQ(BoundedMaxQuantity("1,000", "1,000"), std::nullopt);
    EXPECT_EQ(BoundedMaxQuantity("1,000", "2000"), std::nullopt);
    // Zero is no bound, and neither is an empty or non-numeric text. Taken as a number, it would
    // lower 1,000 to 0.
    EXPECT_EQ(BoundedMaxQuantity("1,000", "0"), std::nullopt);
    EXPECT_EQ(BoundedMaxQuantity("1,000", ""), std::nullopt);
    EXPECT_EQ(BoundedMaxQuantity("1,000", "abc"), std::nullopt);
}

TEST(AccountChanges, LinesInTableOrderAndAuditDetails) {
    // The edits are filled in out of order, so the list below can only take its order from the
    // table.
    AccountEdits e;
    e.maxContracts = {true, "5"};
    e.buyingPower = {true, "1,000,000"};
    e.name = {true, "Ann Lee"};
    e.notes = {true, "call  me"};
    e.platforms = {true, "|W"};
    // A field whose flag is false is left out, even though it holds a text.
    e.email = {false, "ignored@example.com"};
    const QString list = BuildChangeList(e);
    // Notes appear in their stored form with bars, while the buying power keeps the separators it
    // was typed with.
    EXPECT_EQ(list, "Name = Ann Lee\r\n"
                    "Notes = call||me\r\n"
                    "Allowed platform set to : |W\r\n"
                    "Buying Power = 1,000,000\r\n"
                    "MaxContracts = 5\r\n");
    EXPECT_EQ(AccountAuditDetails("ABC123", "Name = X\r\n"), "ABC123, Name = X\r\n");
    EXPECT_EQ(BuildChangeList(AccountEdits{}), "");
}

TEST(AccountFormula, AuditTexts) {
    EXPECT_EQ(FormulaAuditDetails("ABC", "Y", 1501, 2.5),
              "Trader ABC has subaccount set to Y. Delta has been set 1501 and multiple has been "
              "set to 2.5");
    // A text that is no number is written as 0. That differs from std::nullopt, which drops the
    // part from the sentence.
    EXPECT_EQ(
        FormulaAuditDetails("ABC", "N", 0, FormulaValue("x")),
        "Trader ABC has subaccount set to N. Delta has been set 0 and multiple has been set to 0");
    // Only what was written is named.
    EXPECT_EQ(FormulaAuditDetails("ABC", std::nullopt, 1501, std::nullopt),
              "Trader ABC has Delta set to 1501");
    // Two parts are joined by "and" in a shorter wording; the long sentences above are used when
    // all three are given.
    EXPECT_EQ(FormulaAuditDetails("ABC", "Y", std::nullopt, 2.5),
              "Trader ABC has subaccount set to Y and multiple set to 2.5");
    EXPECT_EQ(FormulaAuditDetails("ABC", std::nullopt, std::nullopt, std::nullopt), "");
    EXPECT_EQ(FloatingMultipleAuditDetails("ABC", "1.5"),
              "ABC had Floating BP Multiple set to 1.5");
}

TEST(BuyingPowerTexts, EquityAndFuturesMessages) {
    // The separators are removed once for all the texts: 1,000,000 is 1000000 on the wire, in the
    // audit and in the confirmation.
    const BuyingPowerMessage bp = MakeBuyingPowerMessage("ABC123", "1,000,000").value();
    EXPECT_EQ(qb::WireBytes(bp.updateText), QByteArray("ABC123@|BP@1000000@|"));
    EXPECT_EQ(qb::WireBytes(bp.adminText), QByteArray("ABC123|%BP|1000000|ABC123@"));
    EXPECT_EQ(bp.auditDetails, "ABC123, Modi-flyed Buying Power = 1000000\r\n");
    EXPECT_EQ(bp.confirmation, "Updated buying power for ABC123 to 1000000");
    // The amount stays a text, so the last zero of 25,000.50 is kept.
    EXPECT_EQ(MakeBuyingPowerMessage("T", "25,000.50").value().amount, "25000.50");

    // Unlike the equity message, this one carries the amount as typed, and its comma reaches the
    // wire text too.
    const FuturesBuyingPowerMessage fp = MakeFuturesBuyingPowerMessage("XY1", "1,000").value();
    EXPECT_EQ(qb::WireBytes(fp.configText), QByteArray("XY1|%FP|1,000|XY1@"));
    EXPECT_EQ(fp.auditDetails, "XY1, Modi-flyed Futures Buying Power = 1,000\r\n");
    EXPECT_EQ(fp.confirmation, "Updated futures buying power for XY1 to 1,000");

    // An id that would read as another message is refused, naming it.
    EXPECT_EQ(MakeBuyingPowerMessage("A|B", "5").reason(),
              "The trader id cannot contain \"|\": it separates the fields of a message.");
    // The amount is checked as well as the id, since an "@" inside it would end the message early.
    EXPECT_EQ(MakeFuturesBuyingPowerMessage("AB", "5@").reason(),
              "The buying power cannot contain \"@\": it ends a message.");
}

TEST(MassUpdateLines, LinesBeforeTheLastBreakAndListSpelling) {
    // The items are what lies between line breaks. The last one follows the final break and is
    // dropped, so four items give three lines.
    const QStringList data = {"abc\t 2,500 ", " DEF \t100\tx", "noTab", ""};
    const QList<MassUpdateLine> lines = MassUpdateLines(data);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].trader, "abc");
    EXPECT_EQ(lines[0].amount, "2,500");
    EXPECT_EQ(lines[1].trader, "DEF");
    // Only the first tab splits a line; a later one stays in the amount, where it can be seen to
    // be wrong.
    EXPECT_EQ(lines[1].amount, "100\tx");
    // A line without a tab is kept, with the whole text as trader and an empty amount.
    EXPECT_EQ(lines[2].trader, "noTab");
    EXPECT_EQ(lines[2].amount, "");
    EXPECT_TRUE(MassUpdateLines({"abc\t1"}).isEmpty()); // no line break: no line
    EXPECT_TRUE(MassUpdateLines({}).isEmpty());

    const qb::TraderList ids = qb::TraderList::OfIds({"ABC", "Def1"});
    // The match ignores case and gives back the list's own spelling. An id not in the list comes
    // back as typed, not empty.
    EXPECT_EQ(ListSpelling("abc", ids), "ABC");
    EXPECT_EQ(ListSpelling("DEF1", ids), "Def1");
    EXPECT_EQ(ListSpelling("zzz", ids), "zzz");
}
