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

QList<Category> Categories(ado::Connection& cn) {
    QList<Category> categories;
    for (ado::Recordset rs = cn.execute(QStringLiteral("exec UAD_GetAuditCode")); !rs.eof();
         rs.moveNext())
        categories.append({Trim(rs.field(QStringLiteral("AuditAction")).text()),
                           rs.field(QStringLiteral("auditCode")).toInt()});
    return categories;
}

QStringList DistinctValues(ado::Connection& cn, Column column) {
    QString sql;
    switch (column) {
    case Column::Source:
        sql = QStringLiteral("SELECT DISTINCT auditSource FROM tblAudit order by auditSource");
        break;
    case Column::Machine:
        sql = QStringLiteral("SELECT DISTINCT auditMachine FROM tblAudit order by auditMachine");
        break;
    case Column::User:
        sql = QStringLiteral("SELECT DISTINCT auditUser FROM tblAudit order by auditUser");
        break;
    }
    QStringList values;
    for (ado::Recordset rs = cn.execute(sql); !rs.eof(); rs.moveNext())
        values.append(rs.field(0).isNull() ? QString() : Trim(rs.field(0).text()));
    return values;
}

bool StreamRecords(ado::Connection& cn, const Filter& filter,
                   const std::function<bool(const ado::Rows&)>& onBatch) {
    const Query query = BuildQuery(filter);
    return cn.stream(query.text, query.values, onBatch);
}

} // namespace qb::audit
