// The demo rows: loaded into a fresh trading database as the demo loads them,
// they make traders whose saves change only what the administrator changed.
#include "qb/AccountRules.h"
#include "qb/EditorText.h"
#include "qb/ReportText.h"
#include "qbtest/ProgramFolder.h"
#include "qbtest/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DemoRows : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        const QDir demo(qbtest::NextToProgram(QB_SOURCE_DIR "/database/trading/demo"));
        const QStringList files = demo.entryList({"*.sql"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            QFile file(demo.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            db().exec(QString::fromUtf8(file.readAll()));
        }
    }
};

} // namespace

// A save bounds Max Quantity by Max Order Size: no demo trader is lowered by
// a save that did not touch either.
TEST_F(DemoRows, NoSaveLowersAMaxQuantity) {
    int traders = 0;
    for (ado::Recordset rs =
             cn().execute("select TraderID, DefaultShares, SecondaryMaxShareQuantity from tblUser");
         !rs.eof(); rs.moveNext(), ++traders) {
        auto whole = [&rs](int column) {
            const ado::Field field = rs.field(column);
            return field.isNull() ? QString() : qb::FormatNumber(field.toDouble(), 0);
        };
        const QString shares = whole(1);
        const QString orderSize = whole(2);
        EXPECT_EQ(qb::account::BoundedMaxQuantity(shares, orderSize), std::nullopt)
            << rs.field(0).text().toStdString() << ": Max Quantity " << shares.toStdString()
            << ", Max Order Size " << orderSize.toStdString();
    }
    EXPECT_GT(traders, 5);
}
