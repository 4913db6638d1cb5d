/*
 * Turns a caught exception into a DbFailure holding its number, description and source, with the
 * provider errors that belong to it.
 */
#include "qb/Outcome.h"

#include "qb/DbCalls.h"

namespace qb {

namespace {
DbFailure failureOf(const std::exception& error, const QList<ado::Error>& providerErrors) {
    const RuntimeError runtime = AsRuntimeError(error);
    return {runtime.number(), runtime.description(), runtime.source(),
            ProviderErrorsOf(runtime, providerErrors)};
}
} // namespace

DbFailure UnexpectedFailure() {
    return {51, QStringLiteral("Internal error"), QString(), {}};
}

DbFailure DbFailure::Of(const std::exception& error) {
    return failureOf(error, ado::LastFailureErrors());
}

// Reads the errors of the given connection, where the other overload takes those of ado's last
// failure.
DbFailure DbFailure::Of(const std::exception& error, const ado::Connection& failing) {
    return failureOf(error, failing.errors());
}

} // namespace qb
