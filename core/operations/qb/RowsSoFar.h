#pragma once
// A read that takes a procedure's rows one by one and may stop at a bad one
// (a NULL where a text is due, a key met twice, the call itself failing): the
// rows read before it stay usable, so a list can show them beside the error.
#include "qb/CurrentError.h"

#include <QList>

#include <exception>
#include <optional>
#include <utility>

namespace qb {

template <class Row> struct RowsSoFar {
    QList<Row> rows;
    std::optional<RuntimeError> error; // what stopped the read; none: every row was read
};

// Runs `read`, which appends to the list it is given, and keeps what it threw.
template <class Row, class Read> RowsSoFar<Row> ReadRowsSoFar(Read&& read) {
    RowsSoFar<Row> result;
    try {
        std::forward<Read>(read)(result.rows);
    } catch (const std::exception& error) {
        result.error = AsRuntimeError(error);
    }
    return result;
}

} // namespace qb
