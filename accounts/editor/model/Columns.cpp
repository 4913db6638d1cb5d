/*
 * Reads one column of the current row by name and settles what a database null becomes: an empty
 * QVariant, an empty string or no value.
 */
#include "qb/Columns.h"

#include "qb/VbRuntime.h"

namespace qb {

namespace {

ado::Field FieldOf(const ado::Recordset& row, const char* column) {
    return row.field(QString::fromLatin1(column));
}

} // namespace

QVariant ColumnValue(const ado::Recordset& row, const char* column) {
    const ado::Field field = FieldOf(row, column);
    return field.isNull() ? QVariant() : field.value();
}

// Null and an empty text look the same here. Where the difference matters, use ColumnTextOrNone.
QString ColumnText(const ado::Recordset& row, const char* column) {
    const ado::Field field = FieldOf(row, column);
    return field.isNull() ? QString() : field.text();
}

QString TrimmedColumn(const ado::Recordset& row, const char* column) {
    return Trim(ColumnText(row, column));
}

std::optional<QString> ColumnTextOrNone(const ado::Recordset& row, const char* column) {
    const ado::Field field = FieldOf(row, column);
    return field.isNull() ? std::nullopt : std::optional<QString>(field.text());
}

std::optional<double> ColumnNumber(const ado::Recordset& row, const char* column) {
    const ado::Field field = FieldOf(row, column);
    return field.isNull() ? std::nullopt : std::optional<double>(field.toDouble());
}

// Goes straight to Currency without passing through a double as ColumnNumber does, so decimal
// fractions of an amount are not rounded to binary ones.
std::optional<Currency> ColumnAmount(const ado::Recordset& row, const char* column) {
    const ado::Field field = FieldOf(row, column);
    return field.isNull() ? std::nullopt : std::optional<Currency>(field.toCurrency());
}

} // namespace qb
