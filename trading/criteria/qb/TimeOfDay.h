#pragma once
#include <QString>
#include <QTime>
#include <optional>

namespace qb {

// A time of day as the time boxes hold it: "3:00 AM", "8:00 PM", "3 PM",
// "15:30", "9:30:15 am" (blanks around it allowed). nullopt for anything else.
std::optional<QTime> ParseTimeOfDay(const QString& text);

// The time as "HH:MM:SS" on 24 hours.
QString TwentyFourHourText(QTime time);

} // namespace qb
