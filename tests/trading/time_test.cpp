/*
 * Runs ParseTimeOfDay over typed texts and writes each accepted time back with TwentyFourHourText,
 * so "3 pm" must come out as 15:00:00.
 */
#include "qb/TimeOfDay.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(TimeOfDay, TheTimeBoxesTextsAndWhatMayBeTypedThere) {
    const struct {
        const char* text;
        const char* expected; // nullptr: no time of day
    } cases[] = {
        {"3:00 AM", "03:00:00"},  {"8:00 PM", "20:00:00"},
        {"12:00 PM", "12:00:00"}, {"12:00 AM", "00:00:00"},
        {"3 pm", "15:00:00"},     {" 9:30:15 am ", "09:30:15"},
        {"15:30", "15:30:00"},    {"0:05", "00:05:00"},
        {"3:00AM", "03:00:00"},   {"", nullptr},
        {"soon", nullptr},        {"15", nullptr},
        {"13:00 PM", nullptr},    {"24:00", nullptr},
        {"3:60 AM", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QTime> time = ParseTimeOfDay(QString::fromLatin1(c.text));
        if (!c.expected) {
            // A bare "15", "13:00 PM" or "24:00" must give no value rather than a guessed time.
            EXPECT_FALSE(time.has_value()) << c.text;
            continue;
        }
        // Ends the test on an empty optional, which must not be dereferenced below.
        ASSERT_TRUE(time.has_value()) << c.text;
        EXPECT_EQ(TwentyFourHourText(*time).toStdString(), c.expected) << c.text;
    }
}
