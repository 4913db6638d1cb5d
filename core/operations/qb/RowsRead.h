#pragma once
// A list read by an operation: the rows taken before what stopped the read,
// and that failure with the provider errors that came with it, so the window
// shows the rows and then the error box.
#include "qb/Outcome.h"
#include "qb/RowsSoFar.h"

#include <QList>
#include <optional>
#include <utility>

namespace qb {

template <class Row> struct RowsRead {
    QList<Row> rows;
    std::optional<DbFailure> failure; // none: every row was read

    // A read done on `cn`: its error takes the provider errors of `cn`.
    static RowsRead Of(RowsSoFar<Row> read, const ado::Connection& cn) {
        RowsRead taken{std::move(read.rows), std::nullopt};
        if (read.error)
            taken.failure = DbFailure::Of(*read.error, cn);
        return taken;
    }
};

} // namespace qb
