#pragma once
// Dates as day numbers, and the local zone's offset from UTC without asking
// the system for each value: asking costs microseconds (it reads the zone's
// rules each time), so each day (and, on a day the offset changes, each
// hour) is asked once per thread and kept.
#include <QtGlobal>

namespace ado::detail {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kMsecsPerHour = 3600000;
constexpr qint64 kJulianDayOfEpoch = 2440588; // QDate's day number of 1970-01-01

// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
qint64 daysFromCivil(int year, int month, int day);
void civilFromDays(qint64 days, int* year, int* month, int* day);
bool isValidDate(int year, int month, int day); // years 1 to 9999
// Moves `msecsOfDay` into 0 to 24 hours by moving `day`.
void normalizeDay(qint64* day, int* msecsOfDay);

// The local offset (seconds east of UTC) of a local date and time, given as
// the day (since 1970-01-01) and the milliseconds since its midnight. False
// in an hour in which the offset changes (its times are missing or
// repeated): the caller asks the system for that one.
bool offsetOfLocalTime(qint64 day, int msecsOfDay, int* offset);
// The local offset at an instant, given as its day and milliseconds in UTC;
// false in an hour in which it changes.
bool offsetAtInstant(qint64 day, int msecsOfDay, int* offset);

// Forgets the kept offsets when the process's zone (TZ) has changed since the
// last call; called once for each result.
void noticeZoneChange();

} // namespace ado::detail
