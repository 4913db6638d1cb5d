#pragma once
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

namespace qb {

// A time of day as the time boxes hold it: "3:00 AM", "8:00 PM", "3 PM",
// "15:30", "9:30:15 am" (blanks around it allowed). nullopt for anything else.
std::optional<QTime> ParseTimeOfDay(const QString& text);

// The time as "HH:MM:SS" on 24 hours.
QString TwentyFourHourText(QTime time);

// The time-in-force code of the TIF box (letter case and blanks around it
// ignored): -1 for none, "10 Secs" 10, "1 Minute" 60, "1 Hour" 3600, "Day"
// 99999, "GTC" 99996, a whole number as itself (a negative one -1).
// nullopt for any other text.
std::optional<int32_t> TimeInForce(const QString& txtTIF);

} // namespace qb
