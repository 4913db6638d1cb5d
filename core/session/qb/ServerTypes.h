#pragma once
#include "qb/Collections.h"

namespace qb {

// Server type keys and display names, both ways, in the order they were added.
extern Dictionary<QString> dictServerTypes;

// Builds dictServerTypes anew.
void InitServerTypes();
// The display name of a type key or the key of a display name; any other
// text comes back unchanged.
QString TranslateServerType(const QString& text);

} // namespace qb
