/*
 * Walks a result set held in memory, with sorting and filtering on top. The rows stay where they
 * are in `data`; `view` lists the numbers of the rows that pass the filter, in sort order, and
 * `pos` is an index into `view`, from -1 (before the first) to its size (after the last). Loading
 * a result or setting a filter or sort rebuilds the view and returns to the first record. A Field
 * shares the recordset's state, so it reads whichever row is current when asked. Further result
 * sets wait in `following` until nextRecordset takes them.
 */
#include "Calls.h"
#include "Filter.h"
#include "Impl.h"
#include "Values.h"

#include <algorithm>
#include <numeric>

namespace ado {

using namespace detail;

namespace detail {

// The old filter and sort go before the view is built, because they refer to columns of the
// previous set. `set` must not be null, as rebuildView reads its row count. The connection and
// cursor settings stay.
void RecordsetImpl::load(std::shared_ptr<ResultSet> set,
                         std::deque<std::shared_ptr<ResultSet>> rest, long affected) {
    open = true;
    data = std::move(set);
    following = std::move(rest);
    recordsAffected = affected;
    filterText.clear();
    filter.reset();
    sortText.clear();
    sortKeys.clear();
    rebuildView();
}

// Leaves recordsAffected, the connection and the cursor settings as they are.
void RecordsetImpl::reset() {
    open = false;
    data.reset();
    following.clear();
    view.clear();
    pos = -1;
    filterText.clear();
    filter.reset();
    sortText.clear();
    sortKeys.clear();
}

// Sorts, then filters, moving only row numbers: values 3, 1, 2 sorted ascending give the view 1,
// 2, 0, and a filter that drops the value 2 leaves 1, 0. Needs `data` to be set.
void RecordsetImpl::rebuildView() {
    view.resize(data->rows);
    std::iota(view.begin(), view.end(), 0);
    if (!sortKeys.empty()) {
        // Each key cell converted once, not once per comparison.
        std::vector<std::vector<QVariant>> keys(sortKeys.size());
        for (size_t k = 0; k < sortKeys.size(); ++k) {
            keys[k].reserve(data->rows);
            for (long r = 0; r < data->rows; ++r)
                keys[k].push_back(data->value(r, sortKeys[k].first));
        }
        // `a` and `b` are row numbers, so they index the key columns directly. A stable sort keeps
        // rows with equal keys in the order of the result.
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
            for (size_t k = 0; k < sortKeys.size(); ++k) {
                const int c = compareForSort(keys[k][a], keys[k][b]);
                if (c != 0)
                    return sortKeys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
    }
    if (filter)
        view.erase(std::remove_if(view.begin(), view.end(),
                                  [this](int r) { return !passes(*filter, *data, r); }),
                   view.end());
    pos = 0;
}

// Among columns of the same name the first one wins; the others can be reached by index.
int RecordsetImpl::columnIndex(const QString& name) const {
    if (!data)
        return -1;
    for (size_t i = 0; i < data->columns.size(); ++i)
        if (data->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void RecordsetImpl::requireOpen() const {
    if (!open)
        throwLayer(err::ObjectClosed,
                   QStringLiteral("Operation is not allowed when the object is closed."));
}

// Turns the position into a row of `data`: with the view 1, 2, 0 and pos 0, the row is 1.
long RecordsetImpl::currentRow() const {
    requireOpen();
    if (pos < 0 || pos >= long(view.size()))
        throwLayer(err::NoCurrentRecord,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                  "deleted. Requested operation requires a current record."));
    return view[pos];
}

} // namespace detail

// ---- Field

Field::Field(std::shared_ptr<RecordsetImpl> rs, int column) : rs_(std::move(rs)), column_(column) {}

// The column's description needs no current record, so it can be read from an empty result too.
QString Field::name() const {
    return rs_->data->columns[column_].name;
}
DataTypeEnum Field::type() const {
    return rs_->data->columns[column_].type;
}
long Field::definedSize() const {
    return rs_->data->columns[column_].definedSize;
}
int Field::precision() const {
    return rs_->data->columns[column_].precision;
}
int Field::numericScale() const {
    return rs_->data->columns[column_].scale;
}
QVariant Field::value() const {
    return rs_->data->value(rs_->currentRow(), column_);
}
bool Field::isNull() const {
    return rs_->data->isNull(rs_->currentRow(), column_);
}
QString Field::text() const {
    int length = 0;
    const char* raw = rs_->data->raw(rs_->currentRow(), column_, &length);
    // A NULL cell has no raw pointer. It is an error here, whereas Rows::text returns a null
    // string.
    if (!raw)
        vbError(err::InvalidUseOfNull);
    return cellText(raw, length, rs_->data->columns[column_].oid);
}
int Field::toInt() const {
    return vbInt(value());
}
double Field::toDouble() const {
    return vbDouble(value());
}
qb::Currency Field::toCurrency() const {
    int length = 0;
    const char* raw = rs_->data->raw(rs_->currentRow(), column_, &length);
    if (!raw)
        vbError(err::InvalidUseOfNull);
    return cellCurrency(raw, length, rs_->data->columns[column_].oid);
}
bool Field::toBool() const {
    return vbBool(value());
}
QDateTime Field::toDateTime() const {
    return vbDateTime(value());
}

// ---- Recordset

Recordset::Recordset() : d(std::make_shared<RecordsetImpl>()) {}
Recordset::Recordset(std::shared_ptr<RecordsetImpl> impl) : d(std::move(impl)) {}

void Recordset::setCursorLocation(CursorLocationEnum location) {
    d->cursorLocation = location;
}
CursorLocationEnum Recordset::cursorLocation() const {
    return d->cursorLocation;
}

namespace {
// The rows are shared, not copied, but `into` builds its own view and so moves and sorts
// independently. The connection is set separately because neither load nor reset touches it.
void takeResult(RecordsetImpl& into, const RecordsetImpl& from) {
    if (from.open)
        into.load(from.data, from.following, from.recordsAffected);
    else
        into.reset();
    into.connection = from.connection;
}
} // namespace

// The check comes before the statement runs, and an execute that throws leaves this recordset
// closed. The cursor and lock types are recorded afterwards and not passed to execute.
void Recordset::open(const QString& source, const Connection& connection, CursorTypeEnum cursorType,
                     LockTypeEnum lockType, int options) {
    if (d->open)
        throwLayer(err::ObjectOpen,
                   QStringLiteral("Operation is not allowed when the object is open."));
    Connection cn = connection;
    Recordset result = cn.execute(source, {}, nullptr, options);
    takeResult(*d, *result.d);
    d->cursorType = cursorType;
    d->lockType = lockType;
}

void Recordset::open(const Command& command, CursorTypeEnum cursorType, LockTypeEnum lockType) {
    if (d->open)
        throwLayer(err::ObjectOpen,
                   QStringLiteral("Operation is not allowed when the object is open."));
    Command cmd = command;
    Recordset result = cmd.execute();
    takeResult(*d, *result.d);
    d->cursorType = cursorType;
    d->lockType = lockType;
}

// The loaded rows, the view and the position stay usable.
void Recordset::disconnect() {
    d->connection.reset();
}
// Closing a recordset that is already closed raises the closed-object error.
void Recordset::close() {
    d->requireOpen();
    d->reset();
}
bool Recordset::isOpen() const {
    return d->open;
}

ObjectStateEnum Recordset::state() const {
    if (d->pending) {
        if (auto c = d->connection.lock())
            c->pump();
    }
    // Read again, because pumping the connection may have completed the pending call.
    if (d->pending)
        return adStateExecuting;
    return d->open ? adStateOpen : adStateClosed;
}

// An empty view is at BOF and EOF at once, whatever `pos` holds.
bool Recordset::bof() const {
    d->requireOpen();
    return d->view.empty() || d->pos < 0;
}

bool Recordset::eof() const {
    d->requireOpen();
    return d->view.empty() || d->pos >= long(d->view.size());
}

namespace {
[[noreturn]] void noCurrentRecord() {
    throwLayer(err::NoCurrentRecord,
               QStringLiteral("Either BOF or EOF is True, or the current record has been "
                              "deleted. Requested operation requires a current record."));
}
} // namespace

void Recordset::moveFirst() {
    d->requireOpen();
    d->pos = 0;
}

void Recordset::moveLast() {
    d->requireOpen();
    d->pos = d->view.empty() ? 0 : long(d->view.size()) - 1;
}

// Stepping off the last record is allowed: with 3 records `pos` goes from 2 to 3 and eof() becomes
// true. The next call then raises the error.
void Recordset::moveNext() {
    if (eof())
        noCurrentRecord();
    ++d->pos;
}

// From EOF this returns to the last record; from the first it goes to -1, which is BOF.
void Recordset::movePrevious() {
    if (bof())
        noCurrentRecord();
    --d->pos;
}

// Counts the records that pass the filter, not the rows of the result.
long Recordset::recordCount() const {
    d->requireOpen();
    return long(d->view.size());
}

// Counts from 1. An empty view answers adPosBOF, because bof() is asked first.
long Recordset::absolutePosition() const {
    if (bof())
        return adPosBOF;
    if (eof())
        return adPosEOF;
    return d->pos + 1;
}

int Recordset::fieldCount() const {
    d->requireOpen();
    return int(d->data->columns.size());
}

Field Recordset::field(int index) const {
    d->requireOpen();
    if (index < 0 || index >= int(d->data->columns.size()))
        throwLayer(err::ItemNotFound,
                   QStringLiteral("Item cannot be found in the collection corresponding to the "
                                  "requested name or ordinal (field %1).")
                       .arg(index));
    return Field(d, index);
}

Field Recordset::field(const QString& name) const {
    d->requireOpen();
    const int index = d->columnIndex(name);
    if (index < 0)
        throwLayer(err::ItemNotFound,
                   QStringLiteral("Item cannot be found in the collection corresponding to the "
                                  "requested name or ordinal (field %1).")
                       .arg(name));
    return Field(d, index);
}

// A blank filter removes the current one. Either way the position returns to the first record.
void Recordset::setFilter(const QString& filter) {
    d->requireOpen();
    if (filter.trimmed().isEmpty()) {
        d->filter.reset();
        d->filterText.clear();
    } else {
        d->filter = parseFilter(filter, *d->data); // throws before anything changes
        d->filterText = filter;
    }
    d->rebuildView();
}

QString Recordset::filter() const {
    return d->filterText;
}

void Recordset::setSort(const QString& sort) {
    d->requireOpen();
    // Assigned before the text changes, so if parseSort throws, the old sort stays whole.
    d->sortKeys = parseSort(sort, *d->data);
    d->sortText = sort.trimmed();
    d->rebuildView();
}

QString Recordset::sort() const {
    return d->sortText;
}

// With A current and B, C following, the returned recordset holds B with C following, and this one
// is closed. When nothing follows, the new recordset is returned without a load. The affected
// count is passed on unchanged.
Recordset Recordset::nextRecordset(long* recordsAffected) {
    d->requireOpen();
    auto next = std::make_shared<RecordsetImpl>();
    next->connection = d->connection;
    next->cursorLocation = d->cursorLocation;
    next->cursorType = d->cursorType;
    next->lockType = d->lockType;
    if (!d->following.empty()) {
        auto set = d->following.front();
        auto rest = d->following;
        rest.pop_front();
        next->load(set, std::move(rest), d->recordsAffected);
    }
    if (recordsAffected)
        *recordsAffected = d->recordsAffected;
    // Must come last: it clears `following`, from which the next recordset is filled.
    d->reset();
    return Recordset(next);
}

} // namespace ado
