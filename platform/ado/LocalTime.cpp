/*
 * Converts between calendar dates and day numbers by arithmetic, and answers questions about the
 * local offset from small tables kept per thread. A lookup tries the whole day first and, when the
 * offset changes within it, the single hour. On a miss, QDateTime is asked for the two ends of the
 * span, and the answer is stored under the current zone generation. Raising that generation makes
 * the slots of all threads stale without touching them.
 */
#include "LocalTime.h"

#include <QByteArray>
#include <QDateTime>
#include <atomic>
#include <mutex>

namespace ado::detail {

namespace {

// Division rounds toward zero, so times before 1970 need a correction: -1 ms gives 0 with
// remainder -1, hence day -1. `b` must be positive.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

// A day or an hour of local time or of UTC, and whether the local offset
// stays the same through it. Zero-initialised slots belong to no generation.
struct Span {
    qint64 key = 0;
    unsigned generation = 0;
    int offset = 0;
    bool uniform = false;
};

std::atomic<unsigned> zoneGeneration{1};

// The kept span `key` of `spans`, asked with `ask` when it is not kept.
template <size_t Size, typename Ask> const Span& kept(Span (&spans)[Size], qint64 key, Ask ask) {
    static_assert((Size & (Size - 1)) == 0);
    const unsigned generation = zoneGeneration.load(std::memory_order_relaxed);
    // The low bits pick the slot, for negative keys too. Days 0 and 256 share one of 256 slots and
    // replace each other, so the full key is compared as well.
    Span& span = spans[size_t(key) & (Size - 1)];
    if (span.generation != generation || span.key != key) {
        span = ask(key);
        span.key = key;
        span.generation = generation;
    }
    return span;
}

QDateTime localClock(qint64 localMsecs) {
    const qint64 days = floorDiv(localMsecs, kMsecsPerDay);
    return QDateTime(QDate::fromJulianDay(days + kJulianDayOfEpoch),
                     QTime::fromMSecsSinceStartOfDay(int(localMsecs - days * kMsecsPerDay)));
}

// QDateTime may return a time the zone skips as invalid or moved, so the clock is read back and
// compared.
bool showsClock(const QDateTime& dt, qint64 localMsecs) {
    const qint64 days = floorDiv(localMsecs, kMsecsPerDay);
    return dt.isValid() && dt.date().toJulianDay() == days + kJulianDayOfEpoch &&
           dt.time().msecsSinceStartOfDay() == localMsecs - days * kMsecsPerDay;
}

// Local times from `start` for `length` ms: uniform when the first and the
// last exist as asked with one offset.
Span localSpan(qint64 start, qint64 length) {
    // The last millisecond inside the span: a change exactly at the next midnight does not count
    // against this day.
    const qint64 end = start + length - 1;
    const QDateTime first = localClock(start), last = localClock(end);
    Span span;
    span.offset = first.offsetFromUtc();
    span.uniform =
        showsClock(first, start) && showsClock(last, end) && last.offsetFromUtc() == span.offset;
    return span;
}

Span instantSpan(qint64 start, qint64 length) {
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(start, Qt::UTC).toLocalTime();
    const QDateTime last =
        QDateTime::fromMSecsSinceEpoch(start + length - 1, Qt::UTC).toLocalTime();
    Span span;
    span.offset = first.offsetFromUtc();
    span.uniform = first.isValid() && last.isValid() && last.offsetFromUtc() == span.offset;
    return span;
}

// The offset through the day, or through the hour on a day it changes.
template <typename SpanOf>
bool keptOffset(Span (&days)[256], Span (&hours)[64], qint64 day, int msecsOfDay, SpanOf spanOf,
                int* offset) {
    const Span& whole =
        kept(days, day, [&](qint64 d) { return spanOf(d * kMsecsPerDay, kMsecsPerDay); });
    if (whole.uniform) {
        *offset = whole.offset;
        return true;
    }
    // Day 1 at 01:30 is hour 25. When the result is false, the offset written does not hold for
    // the whole hour.
    const Span& hour = kept(hours, day * 24 + msecsOfDay / kMsecsPerHour,
                            [&](qint64 h) { return spanOf(h * kMsecsPerHour, kMsecsPerHour); });
    *offset = hour.offset;
    return hour.uniform;
}

} // namespace

qint64 daysFromCivil(int year, int month, int day) {
    // Counting years from March puts the leap day last. 1970-01-01 falls in year 1969: era 4, year
    // of era 369, day of year 306, day of era 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(qint64 days, int* year, int* month, int* day) {
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365: (135080 - 92 + 3 - 0) / 365 = 369.
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    *month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    *year = int(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

void normalizeDay(qint64* day, int* msecsOfDay) {
    // One step per day: day 5 with -1 ms becomes day 4 with 86399999 ms.
    for (; *msecsOfDay < 0; --*day)
        *msecsOfDay += int(kMsecsPerDay);
    for (; *msecsOfDay >= kMsecsPerDay; ++*day)
        *msecsOfDay -= int(kMsecsPerDay);
}

bool isValidDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool offsetOfLocalTime(qint64 day, int msecsOfDay, int* offset) {
    // These tables are keyed by local days, those of offsetAtInstant by UTC days, so the two
    // cannot be shared.
    thread_local Span days[256], hours[64];
    return keptOffset(days, hours, day, msecsOfDay, localSpan, offset);
}

bool offsetAtInstant(qint64 day, int msecsOfDay, int* offset) {
    thread_local Span days[256], hours[64];
    return keptOffset(days, hours, day, msecsOfDay, instantSpan, offset);
}

void noticeZoneChange() {
    static std::mutex lock;
    static QByteArray seen;
    // The "=" keeps a TZ that is set but empty apart from one that is not set.
    const QByteArray zone = qEnvironmentVariableIsSet("TZ") ? "=" + qgetenv("TZ") : QByteArray();
    const std::lock_guard<std::mutex> hold(lock);
    if (zone != seen) {
        seen = zone;
        // Relaxed order is enough, because threads only compare the number and read no other data
        // on the strength of it.
        zoneGeneration.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace ado::detail
