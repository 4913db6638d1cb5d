#pragma once
// Database work the console's way: the one error box with the provider's
// errors, the hourglass and long timeout of a write, and transactions.
#include "ado/Ado.h"
#include "qb/CurrentError.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

namespace qb {

class Session;

// The provider errors that belong to this failure: the list (or the one a
// connection holds) when the failure (number and description) is in it, else none.
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const QList<ado::Error>& errors);
QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const ado::Connection& failing);

// The one error box, for a failure with the provider errors that belong to it:
// those of `failing`, or without it those of the connection that failed last
// on this thread. The failure becomes the current error.
void ShowDBError(const std::exception& error);
void ShowDBError(const std::exception& error, const ado::Connection& failing);

// Runs one data-changing statement (600 s timeout, values bound to its "?"
// markers). false when it ran; true after a failure (already shown).
bool ExecuteSQL(ado::Connection& cn, const QString& statement, const QVariantList& values = {});
// Runs a typed call's writes on `cn` the way ExecuteSQL runs a statement
// (hourglass, 600 s, the error box on failure), without a transaction: true
// when it ran; a failure keeps what the call wrote before it.
bool ExecuteCall(ado::Connection& cn, const std::function<void()>& call);
// Runs a typed call: true when it ran, false after a failure, shown in the
// error box (with the provider errors of `failing` when named).
bool CallShowingError(const std::function<void()>& call);
bool CallShowingError(const std::function<void()>& call, const ado::Connection& failing);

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

// Opens `cn` on the session's web permissions database (sWebDB, from the
// setting WebDB); a failure is shown and leaves it closed.
void OpenWebDB(const Session& session, ado::Connection& cn);
// The box of a web permissions database that could not be opened.
void ShowWebDBOpenError(int32_t number, const QString& description);

} // namespace qb
