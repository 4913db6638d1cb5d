#pragma once
#include <QString>
#include <cstdint>

namespace qb {

// The password rules as every password dialog states them.
extern const QString kPasswordRulesText;
// The trader form of the rules text: without "%", which a trader's password
// may not hold.
QString TraderPasswordRulesText();
// "Security requires you to enter a new password. ..." followed by the rules.
extern const QString kForcedChangeText;

// -1 when UserVersion is lower than LockedVersion, else 0. Parts that are
// missing or not numbers count as 0.
int16_t CompareVersionRunning(const QString& UserVersion, const QString& LockedVersion);
// Splits "major.minor.revision" at its points; a part that is missing, empty,
// not a whole number or out of range leaves its output as it was. A fourth
// part is ignored.
void TokenizeVersion(const QString& AppVersion, int32_t& Major, int32_t& Minor, int32_t& Revision);

} // namespace qb
