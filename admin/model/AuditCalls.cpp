#include "qb/AuditCalls.h"

#include "qb/VbRuntime.h"

namespace qb::audit {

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
