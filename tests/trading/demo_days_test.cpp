// The demo's trade and ticket lists over past days: whichever database the
// date rule reads a day from holds that day's rows, so every range lists
// each of its days.
#include "qb/Forms.h"
#include "qb/frmTrade.h"
#include "qb/frmTradeList.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// ALICE's MSFT rows the list shows for the range, in days back from today.
int listed(frmTrade& reports, int startBack, int endBack, Qt::Key report) {
    const QDate today = QDate::currentDate();
    reports.startDate->setSelectedDate(today.addDays(-startBack));
    reports.endDate->setSelectedDate(today.addDays(-endBack));
    QList<QPointer<frmTradeList>> before;
    for (QWidget* window : forms::Loaded(qbtest::TestSession()))
        before.append(qobject_cast<frmTradeList*>(window));
    reports.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&reports));
    QTest::keyClick(&reports, report);
    // The key's launch may wait for the trader list first.
    frmTradeList* list = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            for (QWidget* window : forms::Loaded(qbtest::TestSession()))
                if (auto* one = qobject_cast<frmTradeList*>(window); one && !before.contains(one))
                    list = one;
            return list != nullptr;
        },
        20000);
    if (!opened)
        return -1;
    // Print comes back once the load has ended.
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->cmdPrint->isEnabled(); }, 20000));
    const int rows = list->model()->rowCount();
    list->close();
    return rows;
}

} // namespace

TEST(DemoTradeDays, EveryRangeListsTheRowsOfEachOfItsDays) {
    qbtest::DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QTest::mouseClick(console.mainWindow()->findChild<QPushButton*>("cmdTrade"), Qt::LeftButton);
    auto* reports = forms::Find<frmTrade>(qbtest::TestSession());
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(qbtest::WaitForOperations()); // the boxes take typing once the rights are in
    QTest::keyClicks(reports->txtTrader, "ALICE");
    QTest::keyClicks(reports->txtSymbol, "MSFT");

    // Two trades a day; tickets: two a day in the last four days, one before.
    const struct {
        int startBack, endBack;
        int trades, tickets;
    } cases[] = {
        {4, 0, 10, 10},  // split: the historic database up to yesterday, then today's
        {3, 1, 6, 6},    // ends yesterday: the historic database alone
        {1, 1, 2, 2},    //
        {3, 0, 8, 9},    // starts three days back: the trading database alone
        {10, 1, 20, 13}, //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startBack << " to " << c.endBack << " days back");
        EXPECT_EQ(listed(*reports, c.startBack, c.endBack, Qt::Key_F1), c.trades);
        EXPECT_EQ(listed(*reports, c.startBack, c.endBack, Qt::Key_F2), c.tickets);
    }
    EXPECT_TRUE(console.dialogs().texts().isEmpty())
        << console.dialogs().texts().join('\n').toStdString();
}
