#pragma once
// What the editor's operations share: a read with a failure of its own on a
// connection the operation opened (a load shows the failures of its reads in
// the order it took them), and audit records as an operation of their own.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <type_traits>

namespace qb {

template <class Calls> auto ReadOn(ado::Connection& cn, Calls&& calls) {
    using R = std::invoke_result_t<Calls&, ado::Connection&>;
    using Result = Outcome<std::conditional_t<std::is_void_v<R>, Nothing, R>>;
    try {
        if constexpr (std::is_void_v<R>) {
            calls(cn);
            return Result::Done();
        } else {
            return Result::Done(calls(cn));
        }
    } catch (const std::exception& error) {
        return Result::Failed(DbFailure::Of(error, cn));
    }
}

// Audit records, each on its own: the failures of those not written, in order
// (one alone: WriteAuditRecord of Access.h).
Outcome<QList<DbFailure>> WriteAuditRecords(const Access& access, int32_t code,
                                            const QStringList& details);

} // namespace qb
