#include "qb/DbCalls.h"

#include "qb/Outcome.h"

#include <QThread>

namespace qb {

// ---------------------------------------------------------------- errors

// A failure that reached the provider replaced the list with its own errors,
// this one among them; anything else (a type mismatch) left an older list
// there, which does not belong to this failure. Most statement failures share
// one number, so the description must match as well.
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const QList<ado::Error>& errors) {
    for (const ado::Error& entry : errors)
        if (entry.number == error.number() && entry.description == error.description())
            return errors;
    return {};
}

QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const ado::Connection& failing) {
    return ProviderErrorsOf(error, failing.errors());
}

Transaction::Transaction(ado::Connection& cn) : cn_(cn) {
    cn_.beginTrans();
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    cn_.commitTrans();
}

void Transaction::rollback() {
    if (!cn_.inTransaction())
        return;
    try {
        cn_.rollbackTrans();
    } catch (const std::exception&) {
    }
}

ado::Deferred<QString> TransactionId(ado::Batch& batch) {
    return {batch.execute(QStringLiteral("select pg_current_xact_id()::text")),
            [](ado::Recordset& rs) { return rs.field(0).text(); }};
}

std::optional<bool> TransactionCommitted(ado::Connection& cn, const QString& id) {
    // A session killed on its commit may take a moment to end its transaction.
    for (int asked = 0;; ++asked) {
        const QString status =
            cn.execute(QStringLiteral("select pg_xact_status(?::xid8)"), {id}).field(0).text();
        if (status != QLatin1String("in progress"))
            return status == QLatin1String("committed");
        if (asked >= 20)
            return std::nullopt;
        QThread::msleep(100);
    }
}

} // namespace qb
