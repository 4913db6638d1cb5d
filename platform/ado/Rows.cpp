/*
 * Reads a result set by row and column number, with no current record, filter or sort. The set is
 * held by shared pointer, so Rows taken from a Recordset read the same data. Several readers start
 * from the raw cell, where a null pointer means NULL, and differ in how they report it.
 */
#include "Impl.h"
#include "Values.h"

namespace ado {

using namespace detail;

Rows::Rows() : d(std::make_shared<ResultSet>()) {}
Rows::Rows(std::shared_ptr<ResultSet> set) : d(std::move(set)) {}

int Rows::columnCount() const {
    return int(d->columns.size());
}
QString Rows::columnName(int column) const {
    return d->columns.at(column).name;
}
DataTypeEnum Rows::columnType(int column) const {
    return d->columns.at(column).type;
}
int Rows::columnIndex(const QString& name) const {
    for (size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
long Rows::rowCount() const {
    return d->rows;
}
bool Rows::isNull(long row, int column) const {
    return d->isNull(row, column);
}
QVariant Rows::value(long row, int column) const {
    return d->value(row, column);
}

qb::Currency Rows::currency(long row, int column) const {
    int length = 0;
    const char* raw = d->raw(row, column, &length);
    if (!raw)
        vbError(err::InvalidUseOfNull);
    return cellCurrency(raw, length, d->columns[column].oid);
}

QString Rows::text(long row, int column) const {
    int length = 0;
    const char* raw = d->raw(row, column, &length);
    return raw ? cellText(raw, length, d->columns[column].oid) : QString();
}

// A NULL cell gives false and leaves `date` and `time` untouched.
bool Rows::localDateTime(long row, int column, QDate* date, QTime* time) const {
    int length = 0;
    const char* raw = d->raw(row, column, &length);
    return raw && localTimestampParts(raw, length, d->columns[column].oid, date, time);
}

// Copies nothing: the view is good only as long as the memory behind the raw cell.
QByteArrayView Rows::bytes(long row, int column) const {
    int length = 0;
    const char* raw = d->raw(row, column, &length);
    return raw ? QByteArrayView(raw, length) : QByteArrayView();
}

// Only a set with neither columns nor batches takes the batch's columns, so later batches must
// have the same ones.
void Rows::append(const Rows& batch) {
    if (d->columns.empty() && d->batches.empty())
        d->columns = batch.d->columns;
    d->append(*batch.d);
}

// Starts a new set instead of emptying the old one, so others that share it keep their rows.
void Rows::clear() {
    d = std::make_shared<ResultSet>();
}

Rows Recordset::rows() const {
    d->requireOpen();
    return Rows(d->data);
}

} // namespace ado
