#pragma once
// Value texts of the account editor, shared by its sections.
#include <QString>

namespace qb {

// A number text rounded to a whole number and grouped by the workstation's
// number settings (FormatNumber with no decimals: 25000 -> "25,000",
// -2500.75 -> "-2,501"); empty for a text that is no number.
QString FormatWholeNumber(const QString& value);

// The Vevir Ozur clearing account rule: a clearing firm that is not "Training"
// and starts with "J" needs an account that starts with "4" (letter case counts).
bool ClearingAccountRefused(const QString& clearingFirm, const QString& account);

} // namespace qb
