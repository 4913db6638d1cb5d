#pragma once
// The audit log: its categories, the values its filters offer and its
// records. Failures are thrown to the caller.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/AuditRules.h"
#include "qb/BackgroundQuery.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace qb::audit {

struct Category {
    QString action; // trimmed
    int code = 0;
};

// What the filters offer: the categories, then the distinct applications,
// machines and users of the log in order, each trimmed (machines and users
// without NULLs), read in one round trip. A failure ends the lists: those
// before it are kept, and the outcome is done with that failure as its one
// failed part.
struct FilterLists {
    QList<Category> categories;
    QStringList sources;
    QStringList machines;
    QStringList users;
    int read = 0; // the lists read, in that order
};
Outcome<FilterLists> ReadFilterLists(ado::Connection& cn);
// The same on the replicated database, as an operation.
Outcome<FilterLists> LoadFilterLists(const Access& access);

struct Query {
    QString text; // "?" markers
    QVariantList values;
};
// The records of the time window that meet every filter, oldest first. The
// description keeps the wildcards "%" and "_".
Query BuildQuery(const Filter& filter);

// Streams the records the filter selects (BuildQuery), for a load off the
// GUI thread.
bool StreamRecords(ado::Connection& cn, const Filter& filter,
                   const std::function<bool(const ado::Rows&)>& onBatch);
// The same as a background query's job.
BackgroundQuery::Job RecordsJob(const Filter& filter);

} // namespace qb::audit
