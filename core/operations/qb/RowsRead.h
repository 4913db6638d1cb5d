#pragma once
// A list read by an operation that goes on after it fails: the rows taken
// before what stopped the read are the value's, and that failure, with the
// provider errors that came with it, is the part the list belongs to, so the
// window shows the rows and then the error box.
#include "qb/Outcome.h"
#include "qb/RowsSoFar.h"

#include <QList>
#include <utility>

namespace qb {

// The rows of a read done on `cn`; what stopped it becomes `part`'s failure.
template <class Row, class Part, class Given>
QList<Row> RowsOf(RowsSoFar<Row> read, const ado::Connection& cn, PartFailures<Part>& failed,
                  Given part) {
    if (read.error)
        failed.add(DbFailure::Of(*read.error, cn), part);
    return std::move(read.rows);
}

} // namespace qb
