#pragma once
// The audit log: its categories, the values its filters offer and its
// records. Failures are thrown to the caller.
#include "ado/Ado.h"
#include "qb/AuditRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace qb::audit {

struct Category {
    QString action; // trimmed
    int code = 0;
};
QList<Category> Categories(ado::Connection& cn);

// A column of the log whose stored values a filter offers.
enum class Column { Source, Machine, User };
// Its distinct values in order, trimmed; a NULL is an empty text.
QStringList DistinctValues(ado::Connection& cn, Column column);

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

} // namespace qb::audit
