// The demo databases as the demo builds them: started again on a later day,
// their dated rows move to the present, futures charges and clearing
// activity included.
#include "qbtest/ProgramFolder.h"
#include "qbtest/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Runs the catalogue's demo scripts in file name order. An ASSERT that fails here leaves only this
// function, so the calling test still goes on.
void loadDemo(const qbtest::TestDatabase& db) {
    const QDir demo(qbtest::NextToProgram(QB_SOURCE_DIR "/database") + QLatin1Char('/') +
                    db.catalogue() + "/demo");
    const QStringList files = demo.entryList({"*.sql"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(demo.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        db.exec(QString::fromUtf8(file.readAll()));
    }
}

// The newest day of each "table.column", as text.
QStringList newest(const qbtest::TestDatabase& db, const QStringList& columns) {
    QStringList days;
    ado::Connection cn = db.connect();
    for (const QString& dated : columns) {
        // The last dot is the split, so that a schema stays with its table:
        // clearing.tblADPTradeActivity.TradeDate gives the column TradeDate of
        // clearing.tblADPTradeActivity.
        const qsizetype dot = dated.lastIndexOf('.');
        days.append(
            cn.execute("select max(" + dated.mid(dot + 1) + ")::date::text from " + dated.left(dot))
                .field(0)
                .text());
    }
    return days;
}

} // namespace

TEST(DemoDates, ADemoBuiltDaysAgoMovesItsDatedRowsToThePresent) {
    QB_REQUIRE_DATABASE();
    struct Case {
        const char* catalogue;
        QStringList columns;
    };
    const Case cases[] = {
        {"backoffice",
         {"tblFutCharges.TradeDate", "tblExecutions.ExecTime",
          "clearing.tblADPTradeActivity.TradeDate", "clearing.tblADPTradeActivity.SettlementDate",
          "clearing.tblADPTradeActivity.ExecutionTime"}},
        {"trading", {"tblExecutions.ExecTime"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        qbtest::TestDatabase db(QString::fromLatin1(c.catalogue));
        loadDemo(db);
        // Read before the build day is changed, as the expected days are counted from these.
        const QStringList built = newest(db, c.columns);
        // Makes the demo look three days old without touching its rows, so the shift has three
        // days to make up: a newest day of 2024-07-10 must become 2024-07-13.
        db.exec("update qb_demo_dates set built = built - 3");
        db.exec("select qb_shift_demo_dates()");
        // Keeps the order of c.columns, because the two lists are compared position by position.
        QStringList moved;
        for (const QString& day : built)
            moved.append(QDate::fromString(day, Qt::ISODate).addDays(3).toString(Qt::ISODate));
        EXPECT_EQ(newest(db, c.columns), moved);
        db.exec("select qb_shift_demo_dates()"); // the same day again: nothing moves
        EXPECT_EQ(newest(db, c.columns), moved);
    }
}
