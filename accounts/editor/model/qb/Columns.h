#pragma once
// A column of a procedure's current row as the accounts' calls hand it on:
// a Null becomes an invalid value, an empty text or none.
#include "ado/Ado.h"
#include "qb/Currency.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace qb {

QVariant ColumnValue(const ado::Recordset& row, const char* column);
QString ColumnText(const ado::Recordset& row, const char* column);
// The text with its blanks trimmed.
QString TrimmedColumn(const ado::Recordset& row, const char* column);
std::optional<QString> ColumnTextOrNone(const ado::Recordset& row, const char* column);
std::optional<double> ColumnNumber(const ado::Recordset& row, const char* column);
// An amount of money, exact; none for Null.
std::optional<Currency> ColumnAmount(const ado::Recordset& row, const char* column);

} // namespace qb
