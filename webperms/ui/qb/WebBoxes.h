#pragma once
#include "qb/Outcome.h"

#include <QString>
#include <exception>

namespace qb {

// The boxes of the web permission screens: "<prefix>", the error's number and
// description on lines of their own, critical icon, the application's title.
void ShowWebError(const QString& prefix, const std::exception& error);
void ShowWebError(const QString& prefix, const DbFailure& failure);

} // namespace qb
