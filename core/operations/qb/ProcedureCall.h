#pragma once
// Stored procedure commands with their integer return value, as the screens
// build them.
#include "ado/Ado.h"

#include <QList>
#include <cstdint>

namespace qb {

// A stored procedure command on `cn` with its integer return value
// "@RETURN_VALUE" declared first; the caller appends the inputs.
ado::Command StoredProcedure(const ado::Connection& cn, const QString& name);
// The same without a return value.
ado::Command ProcedureCommand(const ado::Connection& cn, const QString& name);
// Appends a numeric input with its precision and scale.
ado::Parameter AddNumeric(ado::Command& cmd, const QString& name, const QVariant& value,
                          int precision, int scale);
// The return value after the execution; a missing one raises Invalid use of Null.
int32_t ReturnValueOf(const ado::Command& cmd);
// A value read back from a command as a whole number: Invalid use of Null for
// a missing one, Type mismatch for one that is no number.
int32_t WholeNumberOf(const QVariant& value);

// One parameter of a procedure called by name.
struct ProcedureParameter {
    QString name;
    ado::DataTypeEnum type = ado::adVarChar;
    long size = 0;
    QVariant value = {};
    ado::ParameterDirectionEnum direction = ado::adParamInput;
};
// Calls the procedure (by name or in order, with its own timeout in seconds;
// 0: none) and answers the rows of each result set it returns, in order.
QList<ado::Rows> ProcedureResultSets(ado::Connection& cn, const QString& procedure,
                                     const QList<ProcedureParameter>& parameters,
                                     bool namedParameters, int commandTimeout);

} // namespace qb
