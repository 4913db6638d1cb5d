/*
 * Supplies the texts that state the password rules, and the comparison that decides whether a
 * running version is below the locked one. The rules are only worded here, not checked. Version
 * strings are split into three numbers, which are then weighed from major to revision.
 */
#include "qb/LoginRules.h"

#include <QStringList>

namespace qb {

const QString kPasswordRulesText =
    QStringLiteral("The password must meet the following criteria: Is at least 6 characters; "
                   "contains at least 3 of "
                   "the following 4 character groups: English uppercase characters (A-Z); English "
                   "lower-case characters "
                   "(a-z); numerals (0-9); non alphabetic characters (such as !,$,#,%).  Type a "
                   "password which meets "
                   "these requirements in both text boxes.");

// Built from kPasswordRulesText at start-up, so it must stay defined after that constant in this
// file.
const QString kForcedChangeText =
    QStringLiteral(
        "Security requires you to enter a new password.  Please create your password now.  ") +
    kPasswordRulesText;

QString TraderPasswordRulesText() {
    // The replacement needs an exact match: if the example list in kPasswordRulesText is reworded,
    // this finds nothing and the "%" stays in the trader's text.
    return QString(kPasswordRulesText)
        .replace(QStringLiteral("(such as !,$,#,%)"), QStringLiteral("(such as !,$,#)"));
}

namespace {
void convertPart(const QString& text, int32_t& out) {
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok, 10);
    // A failed conversion yields 0, so the output is written only on success: " 7 " gives 7, "7b"
    // leaves it as it was.
    if (ok)
        out = value;
}
} // namespace

void TokenizeVersion(const QString& AppVersion, int32_t& Major, int32_t& Minor, int32_t& Revision) {
    const QStringList parts = AppVersion.split(QLatin1Char('.'));
    convertPart(parts.value(0), Major);
    if (parts.size() > 1)
        convertPart(parts.value(1), Minor);
    if (parts.size() > 2)
        convertPart(parts.value(2), Revision);
}

int16_t CompareVersionRunning(const QString& UserVersion, const QString& LockedVersion) {
    // The zeros matter because TokenizeVersion leaves missing parts untouched; "2.5" therefore
    // compares as 2.5.0.
    int32_t userMajor = 0, userMinor = 0, userRevision = 0;
    int32_t lockMajor = 0, lockMinor = 0, lockRevision = 0;
    TokenizeVersion(UserVersion, userMajor, userMinor, userRevision);
    TokenizeVersion(LockedVersion, lockMajor, lockMinor, lockRevision);
    // The first differing part decides: 3.0.0 against 2.9.9 returns 0 here, before the lower minor
    // number could count.
    if (userMajor != lockMajor)
        return userMajor < lockMajor ? -1 : 0;
    if (userMinor != lockMinor)
        return userMinor < lockMinor ? -1 : 0;
    return userRevision < lockRevision ? -1 : 0;
}

} // namespace qb
