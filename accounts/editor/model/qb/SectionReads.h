#pragma once
// What the editor's operations share: a read with a failure of its own on a
// connection the operation opened (a load shows the failures of its reads in
// the order it took them).
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// A queued read's value into `into`, or its failure into `failed` under
// `part` (the read's own failure, with the provider errors of `cn`): true
// when it was read.
template <class T, class Into, class Parts, class Part>
bool TakePart(Into& into, const ado::Deferred<T>& read, const ado::Connection& cn,
              PartFailures<Parts>& failed, Part part) {
    try {
        into = read.get();
        return true;
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), part);
        return false;
    }
}

} // namespace qb
