/*
 * Exercises a clock that can be pinned to a moment, a current-error record filled from exceptions
 * and a file-backed named mutex.
 */
#include "qb/Clock.h"
#include "qb/CurrentError.h"
#include "qb/NamedMutex.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Clock, FixedMomentIsSeenUntilReleased) {
    const QDateTime moment(QDate(2026, 3, 1), QTime(9, 30));
    qb::setFixedNow(moment);
    EXPECT_EQ(qb::now(), moment);
    EXPECT_EQ(qb::today(), QDate(2026, 3, 1));
    // nullopt lets now() follow the real time again; a moment left fixed would reach later tests
    // in the same process.
    qb::setFixedNow(std::nullopt);
    EXPECT_GT(qb::now().date().year(), 2000);
}

TEST(CurrentError, KeepsNumberAndDescriptionOfTheLastTrappedError) {
    qb::setCurrentErrorFrom(qb::RuntimeError(13, "Type mismatch"));
    EXPECT_EQ(qb::currentError().number(), 13);
    EXPECT_EQ(qb::currentError().description(), "Type mismatch");

    // A standard exception carries no number, so the test asks only for a nonzero one; what()
    // becomes the description.
    qb::setCurrentErrorFrom(std::runtime_error("boom"));
    EXPECT_NE(qb::currentError().number(), 0);
    EXPECT_EQ(qb::currentError().description(), "boom");

    qb::clearCurrentError();
    EXPECT_EQ(qb::currentError().number(), 0);
}

TEST(NamedMutex, CreatesItsFileAndAllowsASecondHandle) {
    qb::NamedMutex first("QuellborneAdminTest");
    qb::NamedMutex second("QuellborneAdminTest");
    EXPECT_TRUE(first.isValid());
    EXPECT_TRUE(second.isValid());
    EXPECT_TRUE(QFileInfo::exists(first.path()));
}
