/*
 * Gives the program its current time from one replaceable source: a moment pinned by setFixedNow,
 * else the system clock.
 */
#include "qb/Clock.h"

namespace qb {
namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime now() {
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}
QDate today() {
    return now().date();
}
void setFixedNow(std::optional<QDateTime> moment) {
    fixedNow() = std::move(moment);
}

} // namespace qb
