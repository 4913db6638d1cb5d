#pragma once
#include "qb/Collections.h"

namespace qb {

// Server type keys and display names, both ways, in the order they were
// added: a fixed table, the same for the whole run.
const Dictionary<QString>& ServerTypeNames();

// The display name of a type key or the key of a display name; any other
// text comes back unchanged.
QString TranslateServerType(const QString& text);

} // namespace qb
