#pragma once
#include <QDateTime>
#include <optional>

namespace qb {

// The time the program sees. Date rules read it here so tests can fix it.
QDateTime now();
QDate today();

// Tests only: pin the clock to a moment (nullopt returns to the real clock).
void setFixedNow(std::optional<QDateTime> moment);

} // namespace qb
