/*
 * Builds stored procedure commands and reads back what they return, either a whole number or a
 * list of row sets. StoredProcedure is ProcedureCommand plus a return value parameter, which
 * ReturnValueOf reads once the command has run.
 */
#include "qb/ProcedureCall.h"

#include "qb/VbRuntime.h"

namespace qb {

ado::Command StoredProcedure(const ado::Connection& cn, const QString& name) {
    ado::Command cmd = ProcedureCommand(cn, name);
    // Goes in ahead of the inputs the caller adds afterwards.
    cmd.addParameter(QStringLiteral("@RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue);
    return cmd;
}

ado::Command ProcedureCommand(const ado::Connection& cn, const QString& name) {
    ado::Command cmd(cn);
    cmd.setCommandText(name);
    cmd.setCommandType(ado::adCmdStoredProc);
    return cmd;
}

// Precision counts all digits and scale those after the point: 9 and 2 leave seven before it.
ado::Parameter AddNumeric(ado::Command& cmd, const QString& name, const QVariant& value,
                          int precision, int scale) {
    ado::Parameter p = cmd.addParameter(name, ado::adNumeric, ado::adParamInput, 0, value);
    p.setPrecision(precision);
    p.setNumericScale(scale);
    return p;
}

int32_t ReturnValueOf(const ado::Command& cmd) {
    return WholeNumberOf(cmd.returnValue());
}

int32_t WholeNumberOf(const QVariant& value) {
    // Tested before the conversion, so that a null raises its own error instead of passing as 0 or
    // as a type mismatch. Text such as "12" gives 12, "abc" raises the mismatch.
    if (!value.isValid() || value.isNull())
        Raise(vbErrInvalidNull);
    bool number = false;
    const int32_t result = value.toInt(&number);
    if (!number)
        Raise(vbErrTypeMismatch);
    return result;
}

QList<ado::Rows> ProcedureResultSets(ado::Connection& cn, const QString& procedure,
                                     const QList<ProcedureParameter>& parameters,
                                     bool namedParameters, int commandTimeout) {
    ado::Command cmd(cn);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandText(procedure);
    cmd.setNamedParameters(namedParameters);
    cmd.setCommandTimeout(commandTimeout);
    // The list's order matters when namedParameters is false, as parameters are then matched by
    // position.
    for (const ProcedureParameter& p : parameters)
        cmd.addParameter(p.name, p.type, p.direction, p.size, p.value);
    QList<ado::Rows> sets;
    // Stops at the first recordset that is not open, so a procedure yielding none gives an empty
    // list.
    for (ado::Recordset rs = cmd.execute(); rs.isOpen(); rs = rs.nextRecordset())
        sets.append(rs.rows());
    return sets;
}

} // namespace qb
