#pragma once
// The text report of one executor check: its heading and 40 hyphens when it
// has rows, one line per row with every column but the last padded to its
// width (a longer value pushes the next column), and one closing empty line.
#include "ado/Ado.h"

#include <QList>
#include <QString>

namespace qb {

struct ExecutorCheck {
    const char* heading;
    QList<int> widths; // every column but the last
    bool nullAsText;   // a NULL reads "Null"; otherwise it is an error
};

// The checks of options 1 to 5 (index 0 to 4).
const ExecutorCheck& ExecutorCheckOf(int index);

// The report of the rows from the current one on, read by position. A NULL in
// a check that allows none raises Invalid use of Null.
QString ExecutorCheckReport(const ExecutorCheck& check, ado::Recordset& rows);

} // namespace qb
