/*
 * Runs two stored procedures on a connection the caller supplies and hands their results back as
 * trimmed text.
 */
#include "qb/TradingCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

QStringList ValidFirms(ado::Connection& cn) {
    QStringList firms;
    for (ado::Recordset rs = cn.call(QStringLiteral("UA_GetValidMPIDList")); !rs.eof();
         rs.moveNext())
        firms.append(rs.field(QStringLiteral("MPID")).text().trimmed());
    return firms;
}

QString ExecutorAddressOfOrder(ado::Connection& cn, int32_t tkid) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_GetExecutorIPForOrder"));
    cmd.addParameter(QStringLiteral("@tkid"), ado::adInteger, ado::adParamInput, 0, tkid);
    ado::Recordset rs = cmd.execute();
    // No row gives an empty string, while a row whose address is NULL raises Invalid use of Null,
    // so a caller can tell the two apart.
    if (rs.eof())
        return {};
    const ado::Field address = rs.field(QStringLiteral("ExecutorIP"));
    if (address.isNull())
        Raise(vbErrInvalidNull);
    return Trim(address.text());
}

} // namespace qb
