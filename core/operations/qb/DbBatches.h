#pragma once
// An operation's independent reads on one or more databases, queued first
// and then sent in one pipeline per database. Two names of the same
// database (the replicated copy where the production database serves as
// it) share one connection, so their reads go in one round trip.
#include "qb/Access.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qb {

class DbBatches {
public:
    explicit DbBatches(Access access) : access_(std::move(access)) {}
    // Opened on first use; throws the connect failure.
    ado::Connection& connection(Db which);
    ado::Batch& on(Db which);
    // Runs each database's batch, in the order they were first asked for.
    void run();
    // The same, for reads that decide whether a write follows: a batch in
    // which a read failed leaves the batches after it unrun (a server that
    // went silent is waited for once), and its first failure comes back.
    // Nothing comes back when every batch ran.
    std::optional<DbFailure> runStoppingAtFailure();

private:
    struct Entry {
        QString connectionString;
        ado::Connection cn;
        std::unique_ptr<ado::Batch> batch;
    };
    Entry& entry(Db which);
    Access access_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// A queued read's value as done, or its failure with the provider errors of
// the connection it ran on.
template <class T> Outcome<T> Taken(const ado::Deferred<T>& read, const ado::Connection& cn) {
    try {
        return Outcome<T>::Done(read.get());
    } catch (const std::exception& error) {
        return Outcome<T>::Failed(DbFailure::Of(error, cn));
    }
}

} // namespace qb
