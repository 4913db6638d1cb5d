#pragma once
// The pieces fixed-width text reports are composed of: fields padded with
// blanks, number and date pictures, rules and line ends. Numbers and dates
// follow the workstation's locale (QLocale()).
#include <QDate>
#include <QDateTime>
#include <QString>

#include "qb/Currency.h"
#include "qb/VbRuntime.h" // kCrLf

namespace qb {

// The value, then blanks up to the width. A wider value is written whole,
// so the rest of its line moves right.
QString LeftField(const QString& value, int width);
// Blanks up to the width, then the value; a wider value is written whole.
QString RightField(const QString& value, int width);
// A line of `count` dashes (no line end).
QString Rule(int count);

// A number through a picture such as "####,###0.00", "######0.00", "#0.00",
// "##.00" or "##,###": a "," among the integer digits groups them in threes,
// each "0" is a digit always shown, the digits after "." are the decimals
// (rounded half away from zero). A negative value carries a leading minus.
QString FormatPicture(double value, const QString& picture);
// The same with the amount's exact decimals: 1.005 gives 1.01 in "#0.00".
QString FormatPicture(Currency value, const QString& picture);
// "@@@@@@@@": the text right-aligned in as many columns as the picture has "@".
QString TextPicture(const QString& text, const QString& picture);
// Rounded to `decimals` decimals with digit grouping and a leading zero.
QString FormatNumber(double value, int decimals);
QString FormatNumber(Currency value, int decimals);

// Date pictures "MM/DD/YYYY", "MM/DD/YY" and "MM/DD/YY HH:MM:SS" (24-hour
// clock); the date separator is the locale's.
QString FormatDatePicture(const QDateTime& moment, const QString& picture);
// The long date form of the locale ("Monday, July 1, 2024" in en_US).
QString LongDateText(const QDate& date);
// The short date (four-digit year), then a blank and the time of day unless
// the time is midnight.
QString GeneralDateText(const QDateTime& moment);

} // namespace qb
