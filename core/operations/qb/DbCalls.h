#pragma once
// Database work the console's way: the provider errors of a failure, and
// transactions. (The error box is core/ui's ShowOutcome.h.)
#include "ado/Ado.h"
#include "qb/CurrentError.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>
#include <optional>

namespace qb {

// The provider errors that belong to this failure: the list (or the one a
// connection holds) when the failure (number and description) is in it, else none.
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const QList<ado::Error>& errors);
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const ado::Connection& failing);

// Writes on one connection as one transaction: rolled back unless committed,
// also when the connection is gone (then the server has dropped it already).
class Transaction {
public:
    explicit Transaction(ado::Connection& cn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    ado::Connection& cn_;
};

// The id of the transaction open on the batch's connection, read with the
// batch's calls: asked about afterwards, from another connection, when the
// link was lost on the way to its commit.
ado::Deferred<QString> TransactionId(ado::Batch& batch);
// Whether that transaction committed, read on a connection of the same
// database; one the server still ends is waited for a moment. None while it
// is still open there: it may commit yet.
std::optional<bool> TransactionCommitted(ado::Connection& cn, const QString& id);

} // namespace qb
