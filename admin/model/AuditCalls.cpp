#include "qb/AuditCalls.h"

#include "qb/VbRuntime.h"

namespace qb::audit {

Query BuildQuery(const Filter& filter) {
    Query query;
    // The end second is whole: records up to its last fraction belong to it.
    query.text = QStringLiteral("select * from tblAudit where auditDate >= ? and auditDate < ?");
    query.values = {filter.start, filter.end.addSecs(1)};
    auto add = [&](const char* condition, const QVariant& value) {
        query.text += QStringLiteral(" and ") + QLatin1String(condition);
        query.values.append(value);
    };
    if (filter.code != 0)
        add("auditCode = ?", filter.code);
    if (filter.source)
        add("rtrim(auditSource) = ?", *filter.source);
    if (filter.machine)
        add("rtrim(auditMachine) = ?", *filter.machine);
    if (filter.user)
        add("auditUser = ?", *filter.user);
    // Letter case ignored, as the details were always searched; no escape
    // character, so a backslash is only itself.
    if (!filter.description.isEmpty())
        add("auditDetails ilike ? escape ''",
            QLatin1Char('%') + filter.description + QLatin1Char('%'));
    query.text += QStringLiteral(" order by auditDate, auditID");
    return query;
}

Outcome<FilterLists> ReadFilterLists(ado::Connection& cn) {
    static const QStringList kTexts = {QStringLiteral("select * from UAD_GetAuditCode()"),
                                       QStringLiteral("select * from UAD_GetAuditSources()"),
                                       QStringLiteral("select * from UAD_GetAuditMachines()"),
                                       QStringLiteral("select * from UAD_GetAuditUsers()")};
    FilterLists lists;
    Outcome<FilterLists>::Failures failed;
    QStringList* distinct[] = {&lists.sources, &lists.machines, &lists.users};
    cn.executeEach(kTexts, [&](int index, const ado::Rows& rows, std::exception_ptr failure) {
        if (!failed.empty() || index != lists.read)
            return; // a list after a failure is not shown
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                failed.add(DbFailure::Of(error, cn));
            }
            return;
        }
        if (index == 0) {
            const int action = rows.columnIndex(QStringLiteral("AuditAction"));
            const int code = rows.columnIndex(QStringLiteral("auditCode"));
            for (long r = 0; r < rows.rowCount(); ++r)
                lists.categories.append({Trim(rows.text(r, action)), rows.value(r, code).toInt()});
        } else {
            for (long r = 0; r < rows.rowCount(); ++r)
                distinct[index - 1]->append(rows.isNull(r, 0) ? QString() : Trim(rows.text(r, 0)));
        }
        ++lists.read;
    });
    return Outcome<FilterLists>::Done(lists, failed);
}

Outcome<FilterLists> LoadFilterLists(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return ReadFilterLists(cn); });
}

namespace {

// Nothing is shown before the last record is in: the rows come in a few
// large slices, and the count still moves on for the status line.
constexpr int kFirstBatchRows = 5000;
constexpr int kSliceRows = 50000;

} // namespace

bool StreamRecords(ado::Connection& cn, const Filter& filter,
                   const std::function<bool(const ado::Rows&)>& onBatch) {
    const Query query = BuildQuery(filter);
    return cn.streamWhole(query.text, query.values, onBatch, kFirstBatchRows, kSliceRows);
}

BackgroundQuery::Job RecordsJob(const Filter& filter) {
    return [filter](ado::Connection& twin, const std::function<bool(const ado::Rows&)>& onBatch) {
        return StreamRecords(twin, filter, onBatch);
    };
}

} // namespace qb::audit
