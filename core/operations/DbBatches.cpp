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

} // namespace qb
