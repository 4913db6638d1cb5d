/*
 * Implements Parameter and Command as handles to shared state, and runs a command blocking,
 * asynchronously or streamed in batches. Each way checks that the connection is open and idle,
 * builds the call with commandCall, prepares an operation tied to this command, clears the
 * previous run's cancel flag and error, and hands the operation to the connection. That tie is how
 * state and cancel tell whether the connection's current operation belongs to this command.
 */
#include "Calls.h"
#include "Impl.h"
#include "SqlText.h"

namespace ado {

using namespace detail;

Parameter::Parameter() : d(std::make_shared<ParameterImpl>()) {}

Parameter::Parameter(const QString& name, DataTypeEnum type, ParameterDirectionEnum direction,
                     long size, const QVariant& value)
    : d(std::make_shared<ParameterImpl>()) {
    d->name = name;
    d->type = type;
    d->direction = direction;
    d->size = size;
    d->value = value;
    // Currency holds 19 digits, 4 of them after the point, which leaves 15 before it.
    if (type == adCurrency) {
        d->precision = 19;
        d->scale = 4;
    }
}

QString Parameter::name() const {
    return d->name;
}
DataTypeEnum Parameter::type() const {
    return d->type;
}
// Changes the type alone; switching to adCurrency here doesn't set the precision and scale that
// the constructor gives it.
void Parameter::setType(DataTypeEnum type) {
    d->type = type;
}
ParameterDirectionEnum Parameter::direction() const {
    return d->direction;
}
void Parameter::setDirection(ParameterDirectionEnum direction) {
    d->direction = direction;
}
long Parameter::size() const {
    return d->size;
}
void Parameter::setSize(long size) {
    d->size = size;
}
int Parameter::precision() const {
    return d->precision;
}
void Parameter::setPrecision(int precision) {
    d->precision = precision;
}
int Parameter::numericScale() const {
    return d->scale;
}
void Parameter::setNumericScale(int scale) {
    d->scale = scale;
}
QVariant Parameter::value() const {
    return d->value;
}
void Parameter::setValue(const QVariant& value) {
    d->value = value;
}

Command::Command() : d(std::make_shared<CommandImpl>()) {}
Command::Command(const Connection& connection) : Command() {
    d->connection = connection.d;
}

void Command::setActiveConnection(const Connection& connection) {
    d->connection = connection.d;
}
Connection Command::activeConnection() const {
    return d->connection ? Connection(d->connection) : Connection();
}
void Command::setCommandText(const QString& text) {
    d->text = text;
}
QString Command::commandText() const {
    return d->text;
}
void Command::setCommandType(CommandTypeEnum type) {
    d->type = type;
}
CommandTypeEnum Command::commandType() const {
    return d->type;
}
// Negative values are raised to 0: -5 is stored as 0, 30 as 30.
void Command::setCommandTimeout(int seconds) {
    d->timeout = std::max(0, seconds);
}
int Command::commandTimeout() const {
    return d->timeout;
}
// Names matter only when the command runs as a procedure given by name; an exec text with
// arguments and plain SQL match parameters by position.
void Command::setNamedParameters(bool byName) {
    d->named = byName;
}
bool Command::namedParameters() const {
    return d->named;
}

// Only makes the parameter; it takes part in a call once appendParameter has added it.
Parameter Command::createParameter(const QString& name, DataTypeEnum type,
                                   ParameterDirectionEnum direction, long size,
                                   const QVariant& value) const {
    return Parameter(name, type, direction, size, value);
}

// The command shares the parameter's state, so a value set later through the caller's handle is
// used by the next execution. The order of appending is the order of markers and positional
// arguments.
void Command::appendParameter(const Parameter& parameter) {
    d->parameters.push_back(parameter.d);
}

Parameter Command::addParameter(const QString& name, DataTypeEnum type,
                                ParameterDirectionEnum direction, long size,
                                const QVariant& value) {
    Parameter p(name, type, direction, size, value);
    appendParameter(p);
    return p;
}

int Command::parameterCount() const {
    return int(d->parameters.size());
}

// Indexes start at 0: with two parameters, 0 and 1 are valid and 2 throws.
Parameter Command::parameter(int index) const {
    if (index < 0 || index >= int(d->parameters.size()))
        throwLayer(err::ItemNotFound,
                   QStringLiteral("Item cannot be found in the collection corresponding to the "
                                  "requested name or ordinal (parameter %1).")
                       .arg(index));
    Parameter p;
    p.d = d->parameters[index];
    return p;
}

// Both names are reduced by bareParameterName before comparing. If several parameters match, the
// one appended first is returned.
Parameter Command::parameter(const QString& name) const {
    const QString wanted = bareParameterName(name);
    for (const auto& impl : d->parameters)
        if (bareParameterName(impl->name) == wanted) {
            Parameter p;
            p.d = impl;
            return p;
        }
    throwLayer(err::ItemNotFound,
               QStringLiteral("Item cannot be found in the collection corresponding to the "
                              "requested name or ordinal (parameter %1).")
                   .arg(name));
}

void Command::clearParameters() {
    d->parameters.clear();
}

// An empty QVariant means that no parameter has the return value direction, or that the one that
// has it holds no value.
QVariant Command::returnValue() const {
    for (const auto& p : d->parameters)
        if (p->direction == adParamReturnValue)
            return p->value;
    return {};
}

namespace {
ConnectionImpl& usableConnection(const CommandImpl& c) {
    if (!c.connection || !c.connection->isOpen())
        throwLayer(err::InvalidConnection,
                   QStringLiteral("The connection cannot be used to perform this operation. It "
                                  "is either closed or invalid in this context."));
    return *c.connection;
}
} // namespace

Recordset Command::execute(long* recordsAffected, int options) {
    // The sign test keeps an unspecified, negative option from matching the flag by its bits. On
    // this path recordsAffected isn't written, and the other options aren't passed on.
    if (options >= 0 && (options & adAsyncExecute))
        return executeAsync();
    ConnectionImpl& c = usableConnection(*d);
    c.requireIdle();
    // Building the call can throw for a bad value; the flags below are then untouched and still
    // describe the previous run.
    auto o = c.prepare(commandCall(c, *d, options));
    o->target = std::make_shared<RecordsetImpl>();
    o->target->connection = d->connection;
    o->command = d;
    d->canceled = false;
    d->asyncError.reset();
    c.runBlocking(o);
    if (recordsAffected)
        *recordsAffected = o->affected;
    return Recordset(o->target);
}

// Returns before the result is in, with a recordset marked pending. The call is marked async
// before prepare takes it over, and the target, callback and command are all set before
// startAsync, since the operation may use them from then on.
Recordset Command::executeAsync(std::function<void()> onDone) {
    ConnectionImpl& c = usableConnection(*d);
    c.requireIdle();
    Call call = commandCall(c, *d, adOptionUnspecified);
    call.async = true;
    auto o = c.prepare(std::move(call));
    o->target = std::make_shared<RecordsetImpl>();
    o->target->connection = d->connection;
    o->target->pending = true;
    o->command = d;
    o->onDone = std::move(onDone);
    d->canceled = false;
    d->asyncError.reset();
    d->recordsAffected = -1;
    c.startAsync(o);
    return Recordset(o->target);
}

bool Command::stream(const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                     int maxBatchRows) {
    return stream(onBatch, firstBatchRows, maxBatchRows, false, 0);
}

// Passing 0 as the largest batch makes it equal to the first batch size, because the shared stream
// raises the maximum to at least that.
bool Command::streamShortList(const std::function<bool(const Rows&)>& onBatch, int firstBatchRows) {
    return stream(onBatch, firstBatchRows, 0, true, 0);
}

bool Command::streamWhole(const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                          int sliceRows) {
    return stream(onBatch, firstBatchRows, 0, true, sliceRows);
}

// Blocks until the operation is over and returns false if it was canceled. The rows go to onBatch,
// so no target recordset is set up here.
bool Command::stream(const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                     int maxBatchRows, bool restAtOnce, int sliceRows) {
    ConnectionImpl& c = usableConnection(*d);
    c.requireIdle();
    Call call = commandCall(c, *d, adOptionUnspecified);
    call.stream = true;
    call.rowByRow = restAtOnce && !call.procedure; // a procedure's rows come through its cursor
    auto o = c.prepare(std::move(call));
    o->command = d;
    // At least one row is asked for and the maximum is never below the first size: 0 and 0 become
    // 1 and 1, 100 and 20 become 100 and 100, while 50 and 500 stay as given.
    o->batchRows = std::max(1, firstBatchRows);
    o->maxBatchRows = std::max(o->batchRows, maxBatchRows);
    o->restAtOnce = restAtOnce;
    // Without a positive size the operation keeps its own default slice.
    if (sliceRows > 0)
        o->restSliceRows = size_t(sliceRows);
    // Capturing onBatch by reference relies on runBlocking not returning before the operation has
    // ended.
    o->onBatch = [&](const std::shared_ptr<ResultSet>& batch) { return onBatch(Rows(batch)); };
    d->canceled = false;
    d->asyncError.reset();
    c.runBlocking(o);
    return !o->canceled;
}

ObjectStateEnum Command::state() const {
    // A copy of the pointer keeps the connection alive during pump, even if this command is given
    // another connection meanwhile.
    auto c = d->connection;
    if (!c || !c->op)
        return adStateClosed;
    // Pumping may finish the operation, so c->op is read again afterwards instead of being trusted
    // from the test above.
    c->pump();
    return c->op && c->op->command == d ? adStateExecuting : adStateClosed;
}

// Does nothing unless the connection is running this very command, so another command's operation
// on the same connection isn't stopped.
void Command::cancel() {
    auto c = d->connection;
    if (c && c->op && c->op->command == d)
        c->cancel();
}

bool Command::wasCanceled() const {
    return d->canceled;
}
std::optional<qb::RuntimeError> Command::asyncError() const {
    return d->asyncError;
}
// Reset to -1 when executeAsync starts; a blocking execute hands its count to the caller through
// its argument.
long Command::recordsAffected() const {
    return d->recordsAffected;
}

} // namespace ado
