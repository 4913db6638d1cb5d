#pragma once
// What the charges sections share in reading their records and writing them.
#include <QString>

namespace qb {

// A typed rate or amount as the number sent to the database; a text that is
// none raises Type mismatch, as the conversion always did.
QString RateNumberOrRaise(const QString& text);

} // namespace qb
