/*
 * Runs a stored procedure for the current administrator on the backup connection and takes the
 * firm codes out of its MPID column.
 */
#include "qb/FirmLists.h"

#include "qb/Global.h"

namespace qb {

ado::Recordset ReadFirmLimits() {
    ado::Command cmd(cnBackup);
    cmd.setCommandText(QStringLiteral("UA_RetrieveFromTraderThreshold"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@adminUser"), ado::adVarChar, ado::adParamInput, 6,
                     sAdminUser);
    ado::Recordset rs = cmd.execute();
    // Detached before it is returned, because the command it came from ends with this function.
    rs.disconnect();
    return rs;
}

QStringList AdministratorFirms() {
    ado::Recordset rs = ReadFirmLimits();
    int column = -1;
    for (int c = 0; c < rs.fieldCount() && column < 0; ++c)
        if (rs.field(c).name() == QLatin1String("MPID"))
            column = c;
    QStringList firms;
    if (column < 0)
        return firms;
    // A null becomes an empty string, so the list keeps one entry per row.
    for (; !rs.eof(); rs.moveNext())
        firms.append(rs.field(column).isNull() ? QString() : rs.field(column).text());
    return firms;
}

} // namespace qb
