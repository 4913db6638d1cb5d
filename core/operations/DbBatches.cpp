/*
 * Keeps one connection and one batch per distinct connection string, so databases with the same
 * string share both. An entry is opened on first use, and batches run in the order their entries
 * were made.
 */
#include "qb/DbBatches.h"

namespace qb {

DbBatches::Entry& DbBatches::entry(Db which) {
    const QString& text = access_.connectionString(which);
    for (const auto& e : entries_)
        if (e->connectionString == text)
            return *e;
    auto e = std::make_unique<Entry>();
    e->connectionString = text;
    e->cn = access_.open(which);
    e->batch = std::make_unique<ado::Batch>(e->cn);
    entries_.push_back(std::move(e));
    return *entries_.back();
}

ado::Connection& DbBatches::connection(Db which) {
    return entry(which).cn;
}

ado::Batch& DbBatches::on(Db which) {
    return *entry(which).batch;
}

void DbBatches::run() {
    for (const auto& e : entries_)
        e->batch->run();
}

std::optional<DbFailure> DbBatches::runStoppingAtFailure() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        e.batch->run();
        // The last batch's failure is not looked at: of three, a failure in the first or second is
        // returned and stops the rest, one in the third still gives nullopt.
        if (i + 1 == entries_.size())
            break;
        try {
            e.batch->throwFirstFailure();
        } catch (const std::exception& error) {
            return DbFailure::Of(error, e.cn);
        }
    }
    return std::nullopt;
}

} // namespace qb
