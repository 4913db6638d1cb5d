#pragma once
// Value texts of the account editor, shared by its sections.
#include "qb/Outcome.h"

#include <QString>
#include <optional>

namespace qb {

// The Vevir Ozur clearing account rule: a clearing firm that is not "Training"
// and starts with "J" needs an account that starts with "4" (letter case
// counts). Its refusal, or none.
std::optional<Outcome<>::Refusal> ClearingAccountRefusal(const QString& clearingFirm,
                                                         const QString& account);

} // namespace qb
