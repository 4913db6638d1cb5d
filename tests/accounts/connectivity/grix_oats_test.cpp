// The GRIX rule record and the OATS header file.
#include "qb/GRIXRule.h"
#include "qb/OATSHeaderFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// Checks two small parts that need neither the editor nor a database: the copying of a rule, and
// the building and writing of the header line. The rule is compared field by field, so a field
// added to it has to be added here as well, or the clone test will not notice it. The header is
// compared as a string and then as the raw bytes of the file.
void ExpectSameFields(const GRIXRule& a, const GRIXRule& b) {
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.TypeID, b.TypeID);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Value, b.Value);
    EXPECT_EQ(a.MinStartTime, b.MinStartTime);
    EXPECT_EQ(a.MaxEndTime, b.MaxEndTime);
    EXPECT_EQ(a.ActionID, b.ActionID);
    EXPECT_EQ(a.Symbol, b.Symbol);
    EXPECT_EQ(a.MasterId, b.MasterId);
    EXPECT_EQ(a.AccountNumber, b.AccountNumber);
    EXPECT_EQ(a.Commission, b.Commission);
    EXPECT_EQ(a.NewSymbol, b.NewSymbol);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so it is not taken for an empty one.
    // Without the Text flag the CR LF stays visible.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(GRIXRule, AFreshRuleIsEmptyAndACloneCopiesEveryFieldAndOwnsItsTexts) {
    const GRIXRule fresh;
    EXPECT_EQ(fresh.ID, 0);
    EXPECT_EQ(fresh.AccountNumber, 0);
    EXPECT_TRUE(fresh.Description.isEmpty());
    EXPECT_TRUE(fresh.NewSymbol.isEmpty());
    ExpectSameFields(*fresh.Clone(), fresh);

    GRIXRule rule;
    // -32768 and 32767 are the two ends of the signed 16-bit range.
    rule.ID = -32768;
    rule.TypeID = 32767;
    rule.Description = "Route odd lots";
    rule.Value = "100";
    rule.MinStartTime = 930;
    rule.MaxEndTime = 1600;
    rule.ActionID = 3;
    rule.Symbol = "IBM";
    rule.MasterId = "M1";
    rule.AccountNumber = 2147483647; // beyond 16 bits
    rule.Commission = "0.005";
    rule.NewSymbol = "IBM.X";
    std::unique_ptr<GRIXRule> clone = rule.Clone();
    ExpectSameFields(*clone, rule);
    // QString shares its data until one side is written to, so this write must leave the source
    // alone. The change to Commission below tries the other direction.
    clone->Description[0] = QLatin1Char('X');
    clone->Symbol += "Z";
    EXPECT_EQ(rule.Description, "Route odd lots");
    EXPECT_EQ(rule.Symbol, "IBM");
    rule.Commission = "1";
    EXPECT_EQ(clone->Commission, "0.005");
}

TEST(OATSHeaderFile, TheHeaderLineIsCrLfEndedSingleByteTextMadeAnewEachTime) {
    // Month and day are padded to two digits. Without a third argument nothing stands before
    // _0922_1 or after the last comma; with one, it stands in both places.
    EXPECT_EQ(OATSHeaderLine(QDate(2026, 3, 5), "123"),
              "#HD#,OATS D1999-01,20260305,_0922_1,123,,,");
    EXPECT_EQ(OATSHeaderLine(QDate(2026, 12, 31), "9", "QBTR"),
              "#HD#,OATS D1999-01,20261231,QBTR_0922_1,9,,,QBTR");

    const struct {
        const char* text;
        bool digits;
    } numbers[] = {{"123", true}, {"0", true},    {"", false},      {"12a", false},
                   {"-1", false}, {"1 2", false}, {"\u0661", false}}; // an Arabic-Indic one is no
                                                                      // decimal digit here
    for (const auto& n : numbers)
        EXPECT_EQ(IsOATSSubmitterNumber(QString::fromUtf8(n.text)), n.digits) << n.text;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = OATSFilePath(dir.path());
    EXPECT_EQ(path, dir.path() + "/OATS1.dat");
    {
        // 500 bytes are put there first: a write that did not truncate the file would leave most
        // of them behind the short line.
        QFile longer(path);
        ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
        longer.write(QByteArray(500, 'x'));
    }
    ASSERT_TRUE(WriteOATSHeaderFile(path, QDate(2026, 12, 15), "123"));
    EXPECT_EQ(ReadAll(path), "#HD#,OATS D1999-01,20261215,_0922_1,123,,,\r\n");
    ASSERT_TRUE(WriteOATSHeaderFile(path, QDate(2026, 12, 16), "77"));
    EXPECT_EQ(ReadAll(path), "#HD#,OATS D1999-01,20261216,_0922_1,77,,,\r\n");

    QString error;
    // The folders do not exist and are not created, so the write returns false and fills the
    // optional error text.
    EXPECT_FALSE(WriteOATSHeaderFile(dir.path() + "/no/such/folder/OATS1.dat", QDate(2026, 1, 1),
                                     "1", &error));
    EXPECT_FALSE(error.isEmpty());
}
