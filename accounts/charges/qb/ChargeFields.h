#pragma once
// What the charges sections share in reading their records.
#include "ado/Ado.h"

#include <QString>

namespace qb {

// A number as the sections show it: the value converted back to text.
inline QString NumberText(const ado::Field& field) {
    return QString::number(field.toDouble(), 'g', 15);
}

} // namespace qb
