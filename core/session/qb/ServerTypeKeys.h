#pragma once
#include <QStringList>

namespace qb {

// The server type keys of ServerTypeNames() (not the display names that lead
// back to them), in the order they are listed.
const QStringList& ServerTypeKeys();

} // namespace qb
