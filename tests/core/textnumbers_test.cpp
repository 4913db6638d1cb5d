/*
 * Checks a table that gives each new text the next number from 0, looks up texts and numbers both
 * ways, and starts from 0 again once cleared.
 */
#include "qb/TextNumbers.h"

#include <gtest/gtest.h>

#include <string>

using namespace qb;

TEST(TextNumbers, NumbersTextsInTheOrderFirstAddedThroughGrowth) {
    TextNumbers numbers;
    EXPECT_EQ(numbers.find("a"), -1);
    EXPECT_EQ(numbers.add(""), 0); // the empty text is a text too
    // The empty text took 0, so "t1" gets 1 and "t1000" gets 1000.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(numbers.add("t" + std::to_string(i)), i);
    EXPECT_EQ(numbers.add("t500"), 500);
    EXPECT_EQ(numbers.count(), 1001);
    EXPECT_EQ(numbers.find(""), 0);
    EXPECT_EQ(numbers.find("t1000"), 1000);
    EXPECT_EQ(numbers.find("t1001"), -1);
    EXPECT_EQ(numbers.text(777), "t777");
    EXPECT_EQ(numbers.add("\xc3\xa9t\xc3\xa9"), 1001); // compared as bytes
    numbers.clear();
    EXPECT_EQ(numbers.count(), 0);
    EXPECT_EQ(numbers.find("t1"), -1);
    EXPECT_EQ(numbers.add("t1"), 0);
}
