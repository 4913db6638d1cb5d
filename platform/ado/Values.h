#pragma once
// Conversions between the console's values and the server's text forms.
#include "Impl.h"
#include "qb/Currency.h"

namespace ado::detail {

// A failed parameter conversion: the provider-style error and SQL state.
struct ConversionError {
    int32_t number;
    QString sqlState;
    QString description;
};

// A parameter's value in its declared type. typedOid: give the server the type
// (texts with markers); otherwise oid 0 and the function's type decides.
Bound bindParameter(const ParameterImpl& p, bool typedOid); // throws ConversionError
// A value without declared type (markers of Connection::execute, positional calls).
Bound bindValue(const QVariant& v, bool typedOid); // throws ConversionError

// One cell of a result (not NULL), as the server wrote it: its value, and
// its text as vbText gives the value's, made without the value.
QVariant parseCell(const char* text, int length, Oid oid);
QString cellText(const char* text, int length, Oid oid);
// A cell as an amount of money: a numeric's own decimals rounded half away
// from zero to four. Throws as vbCurrency.
qb::Currency cellCurrency(const char* text, int length, Oid oid);
// The date and time of a timestamp cell as parseCell's value would show
// them, read without making that value; false when the cell is another type
// or form, or its hour is one in which the local offset changes.
bool localTimestampParts(const char* text, int length, Oid oid, QDate* date, QTime* time);
ColumnInfo columnInfo(const PGresult* r, int column);
// An output value in the parameter's declared type (best effort).
QVariant toDeclaredType(const QVariant& v, DataTypeEnum type);

// The run time's conversions (Field). Throw qb::RuntimeError 94, 13 or 6.
[[noreturn]] void vbError(int32_t number);
QString vbText(const QVariant& v);
int vbInt(const QVariant& v);
double vbDouble(const QVariant& v);
qb::Currency vbCurrency(const QVariant& v);
bool vbBool(const QVariant& v);
QDateTime vbDateTime(const QVariant& v);

// Dates in the forms the console writes: M/d/yyyy [h:mm[:ss] AP], ISO.
std::optional<QDateTime> parseDateText(const QString& text);
// A number in en_US form (grouping allowed); nullopt when the text is none.
std::optional<double> parseNumberText(const QString& text);

} // namespace ado::detail
