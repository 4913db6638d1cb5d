#pragma once
// The data layer: Connection, Command, Parameter, Recordset, Field and Error
// over libpq, with the behaviour the console's code expects of them. The
// database side of the convention (how procedures are written) is in
// database/README.md.
//
// Connection, Command, Parameter and Recordset are handles: copies share one
// object, as object references do (a Recordset handed to a dialog is the same
// recordset). A default-constructed handle is a new, closed object.
//
// Usage:
//
//   ado::Connection cn;
//   cn.setConnectionTimeout(15);
//   cn.open("Provider=SQLOLEDB;Data Source=127.0.0.1,5432;Initial Catalog=Marrowvale;"
//           "User Id=admin;Password=secret;");
//
//   // A text with value markers; the values are bound, never pasted.
//   ado::Recordset rs = cn.execute("select UserValue from CommonData where UserKey = ?",
//                                  {QString("ConfigServers")});
//   if (!rs.eof()) servers = rs.field("UserValue").text().trimmed(); // text() of Null throws 94
//
//   // A stored procedure with typed parameters and its return value.
//   ado::Command cmd(cn);
//   cmd.setCommandText("UAD_LookupTrader_V3");
//   cmd.setCommandType(ado::adCmdStoredProc);
//   cmd.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
//   cmd.addParameter("@LookUpValue", ado::adVarChar, ado::adParamInput, 15, typed);
//   cmd.addParameter("@LookUpType", ado::adInteger, ado::adParamInput, 0, 5);
//   ado::Recordset traders = cmd.execute();
//   for (; !traders.eof(); traders.moveNext())
//       add(traders["TraderId"].text(), traders["TraderName"].text());
//   int rc = cmd.parameter("@RETURN_VALUE").value().toInt();
//
//   // A procedure called with positional arguments ("as a method of the connection").
//   ado::Recordset info = cn.call("UAD_GetTraderInfo_v8", {traderId});
//   cn.execute("exec UAD_GetCommTypes");               // exec texts are calls too
//
//   // Independent calls in one round trip (window loads, mostly reads): queue
//   // them, run(), then read each; a failure ends only its own call.
//   ado::Batch batch(cn);
//   ado::Queued offices = batch.call("UAd_LoadOffices");
//   ado::Queued keys = batch.execute("select UserKey from CommonData where qb_like(UserKey, ?)",
//   {k}); batch.run(); for (ado::Recordset rs = offices.recordset(); !rs.eof(); rs.moveNext()) ...
//
//   // A typed call written once for both uses: it queues its call and says
//   // how its result reads; alone, RunAlone runs a batch of it.
//   ado::Deferred<QStringList> Offices(ado::Batch& batch) {
//       return {batch.call("UAd_LoadOffices"), [](ado::Recordset& rs) { return names(rs); }};
//   }
//   QStringList all = ado::RunAlone(cn, [](ado::Batch& b) { return Offices(b); });
//
//   // Asynchronous execution that keeps the event loop running.
//   ado::Recordset result = cmd.executeAsync();
//   while (cmd.state() & ado::adStateExecuting)
//       QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
//   if (auto failure = cmd.asyncError()) throw *failure; // else result is open, or
//                                                       // closed after cancel()
//
// A call is one round trip: what wraps it (the statement timeout when it
// changes, its transaction, a kept session's clean-up) goes in the same flush
// (libpq's pipeline mode); a procedure that returns cursors takes one more
// for their rows. beginTrans() sends nothing: BEGIN goes with the
// transaction's first statement.
//
// Every failure throws qb::RuntimeError (qb/CurrentError.h) with a negative
// number (ado::err) and a description. Failures that reach the provider also
// replace the connection's error list (errors()), which then stays until the
// next failed operation (or clearErrors()); the layer's own errors (no current
// record, unknown field, bad filter) leave the list alone.
#include "ado/ConnectionString.h"
#include "ado/Types.h"
#include "qb/Currency.h"
#include "qb/CurrentError.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ado {

namespace detail {
struct ResultSet;
struct ConnectionImpl;
struct CommandImpl;
struct ParameterImpl;
struct RecordsetImpl;
struct QueuedCall;
struct BatchImpl;
struct CancelTarget;
} // namespace detail

class Recordset;
class Command;
class Rows;
class Batch;
class Queued;

// Stops what a connection is running, from any thread (a Cancel button while
// another thread reads a stream). Neither call waits for the server.
class CancelToken {
public:
    // Asks the server to stop the running command. The request goes out from
    // a thread of the data layer; a server that does not answer it holds
    // that thread, never the caller. The session's next statement waits for
    // it (up to 2 seconds), so that a late request never stops that one.
    // While the connection is still being opened there is no command yet:
    // the opening is given up instead (open() throws err::Fail).
    void send() const;
    // Gives the connection's socket up at once: a command blocked on it ends
    // with a failure (err::Fail), and the connection's next use opens a new
    // session (a transaction of the caller's is lost). For a worker that a
    // sent cancel has not ended: the server may have done the command or not.
    void abandon() const;

private:
    friend class Connection;
    std::shared_ptr<detail::CancelTarget> d;
};

// One entry of a connection's provider error list.
struct Error {
    int32_t number = 0;  // as in ado::err, e.g. err::ErrorsInCommand; 0 for a warning
    QString description; // the server's message
    QString source;      // "PostgreSQL" for server messages, "QuellborneAdmin data layer" otherwise
    QString sqlState;    // five characters, e.g. "23505"
    int32_t nativeError = 0; // the server's numeric code for sqlState (its packed form)
    QString helpFile;        // always empty
    int32_t helpContext = 0; // always 0
};

// A closed connection's session is kept a minute, cleaned, for the next open
// with the same settings (the provider's session pooling). This closes every
// kept session, for when new sessions must be made, say after a database was
// closed to new connections.
void ClosePooledSessions();
// Opens `count` sessions with these settings on a thread of its own and keeps
// them for the opens that follow, however late they come, so that those need
// no new server session. Failures are left to those opens.
void OpenSessionsAhead(const QString& connectionString, int count = 1);
// The same work on the calling thread, for a runner that tracks it:
// `beforeOpen` gets each connection before it opens (to take its cancel
// token, which then stops the opening too).
class Connection;
void OpenSessionsAheadHere(const QString& connectionString, int count,
                           const std::function<void(const Connection&)>& beforeOpen);

// The errors of the last failure on this thread, on whichever connection it
// was (as that connection's errors() listed them when it failed).
QList<Error> LastFailureErrors();

class Connection {
public:
    Connection(); // a new, closed connection
    // Settings read by open(). Timeouts are seconds; 0 means none.
    void setConnectionString(const QString& text);
    QString connectionString() const;
    void setProvider(const QString& provider); // "SQLOLEDB"; overridden by a Provider item
    QString provider() const;
    void setConnectionTimeout(int seconds); // default 15 (the client library waits at least 2)
    int connectionTimeout() const;
    // Applies to statements run directly on the connection (execute(), call(),
    // Recordset::open with a text); a Command keeps its own timeout. Takes effect
    // on the next statement, also when the connection is open. Default 30.
    // The server ends a statement that runs longer (err::Timeout, "Query
    // timeout expired"); a command that hears nothing from the server for the
    // timeout and 2 seconds more ends the same way on the client's clock, its
    // session given up (the next statement opens a new one). A stream's clock
    // starts again with each batch that arrives.
    void setCommandTimeout(int seconds);
    int commandTimeout() const;
    // A server setting the session keeps (e.g. "jit", "off"): sent in the
    // first flush of the next statement, as the timeout is, and again after
    // the session was renewed or cleaned. When the server refuses it, that
    // statement fails with the server's message. The name is a setting's
    // name (letters, digits, '_' and '.'); the value is sent as a literal.
    void setSessionSetting(const QString& name, const QString& value);

    // Opens synchronously. A non-empty userId or password replaces the string's items.
    void open(const QString& connectionString = {}, const QString& userId = {},
              const QString& password = {});
    void close(); // also cancels a running asynchronous command; closing twice is harmless
    ObjectStateEnum state() const; // adStateClosed, adStateOpen (| adStateExecuting)
    bool isOpen() const;
    QString catalog() const; // the database the connection reaches

    // Runs a text: SQL with "?" value markers (values bound in order: QString,
    // int, qlonglong, double, bool, QDate, QDateTime, null QVariant), or
    // "exec NAME [args]", or a bare procedure name. A text without markers may
    // hold several statements; each one returning rows is a result set.
    // Options: adExecuteNoRecords (returns a closed recordset), adCmdStoredProc
    // (the text is a procedure name and values are its positional arguments).
    Recordset execute(const QString& text, const QVariantList& values = {},
                      long* recordsAffected = nullptr, int options = adOptionUnspecified);
    // Calls a stored procedure with positional arguments (the values' own types).
    Recordset call(const QString& procedure, const QVariantList& args = {},
                   long* recordsAffected = nullptr);

    // Runs a text (a SELECT, or a procedure call as execute() takes it) and
    // hands its rows over in batches as they arrive: a cursor over the
    // SELECT, or over the first cursor the procedure returns. The first batch
    // holds firstBatchRows rows, later ones grow to maxBatchRows. Blocks this
    // thread to the end; onBatch returning false stops the transfer (the
    // result is then false). Every batch has the columns, even an empty one.
    bool stream(const QString& text, const QVariantList& values,
                const std::function<bool(const Rows& batch)>& onBatch, int firstBatchRows = 500,
                int maxBatchRows = 20000);
    // As stream(), for a list that is mostly short, in one flush: the text
    // runs as it stands and its rows are handed over while they arrive, the
    // first batch of firstBatchRows, then in slices of up to 1,000; the
    // transaction ends with the rows. (A procedure's cursor: its first batch,
    // then every other row, asked for with the end of the transaction and
    // handed over in slices as well.)
    bool streamShortList(const QString& text, const QVariantList& values,
                         const std::function<bool(const Rows& batch)>& onBatch,
                         int firstBatchRows = 500);
    // As stream(), for a list read whole however long: the text runs as it
    // stands, without a cursor or a transaction of its own (a cursor's rows
    // are stored on the server before each fetch sends them), and its rows
    // are taken in as they arrive, handed over in slices of sliceRows after
    // a first of firstBatchRows. Stopped midway outside a transaction of the
    // caller's, the server is asked to end the query.
    bool streamWhole(const QString& text, const QVariantList& values,
                     const std::function<bool(const Rows& batch)>& onBatch,
                     int firstBatchRows = 500, int sliceRows = 20000);
    // For the open connection; taken while it is closed, for its next open
    // (a cancel then stops the opening on a server that does not answer).
    CancelToken cancelToken() const;

    // Runs texts of one statement each, without values, sent all at once: the
    // server runs each while the caller takes in the rows of those before it.
    // onResult gets each text's rows in order as soon as they have arrived, or
    // (no rows) the error execute() would have thrown, recorded in errors(); a
    // failure ends only its own text. Meanwhile the connection is busy, as while
    // it executes asynchronously.
    void executeEach(const QStringList& texts,
                     const std::function<void(int index, const Rows& rows,
                                              std::exception_ptr failure)>& onResult);

    // A new, closed connection that open() (without arguments) opens to the
    // same server and database with the same login as this one: a second
    // connection for another thread. The twin of a connection never opened
    // opens with its connection string.
    Connection twin() const;

    // One transaction at a time. commitTrans() of a transaction that the server
    // has already aborted (a statement in it failed) rolls back and throws.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    const QList<Error>& errors() const;
    void clearErrors();

    int backendProcessId() const; // the server process serving this connection (tests)
    bool operator==(const Connection& other) const { return d == other.d; }
    bool operator!=(const Connection& other) const { return d != other.d; }

private:
    friend class Command;
    friend class Recordset;
    friend class Batch;
    explicit Connection(std::shared_ptr<detail::ConnectionImpl> impl);
    void openWithKeptSettings();
    bool stream(const QString& text, const QVariantList& values,
                const std::function<bool(const Rows& batch)>& onBatch, int firstBatchRows,
                int maxBatchRows, bool restAtOnce, bool rowByRow);
    std::shared_ptr<detail::ConnectionImpl> d;
};

// A parameter of a Command. Sizes count characters for the text types and are
// enforced: an over-long value fails the execution (err::DataOverflow), it is
// never cut. Values are converted to the declared type when the command runs:
// numbers from texts in en_US form, dates from QDate/QDateTime or texts such as
// "03/01/2026" and "03/01/2026 9:30:00 AM" or ISO; adNumeric rounds to its
// scale and checks its precision; adSingle loses what a float loses. A null
// QVariant is NULL.
class Parameter {
public:
    Parameter(); // unnamed adEmpty input parameter
    Parameter(const QString& name, DataTypeEnum type,
              ParameterDirectionEnum direction = adParamInput, long size = 0,
              const QVariant& value = {});
    QString name() const;
    DataTypeEnum type() const;
    void setType(DataTypeEnum type);
    ParameterDirectionEnum direction() const;
    void setDirection(ParameterDirectionEnum direction);
    long size() const;
    void setSize(long size);
    int precision() const; // adNumeric/adDecimal
    void setPrecision(int precision);
    int numericScale() const;
    void setNumericScale(int scale);
    QVariant value() const; // output values after the execution
    void setValue(const QVariant& value);

private:
    friend class Command;
    std::shared_ptr<detail::ParameterImpl> d;
};

class Command {
public:
    Command(); // no active connection yet
    explicit Command(const Connection& connection);
    void setActiveConnection(const Connection& connection);
    Connection activeConnection() const;
    void setCommandText(const QString& text); // a procedure name (may be three-part) or a text
    QString commandText() const;
    void setCommandType(CommandTypeEnum type); // default adCmdText
    CommandTypeEnum commandType() const;
    void setCommandTimeout(int seconds); // default 30; 0 means none
    int commandTimeout() const;
    // false (default): input parameters are passed in the order appended;
    // true: by name. Output and return values are always matched by name.
    void setNamedParameters(bool byName);
    bool namedParameters() const;

    Parameter createParameter(const QString& name, DataTypeEnum type,
                              ParameterDirectionEnum direction = adParamInput, long size = 0,
                              const QVariant& value = {}) const;
    void appendParameter(const Parameter& parameter);
    // createParameter + appendParameter; returns the appended parameter.
    Parameter addParameter(const QString& name, DataTypeEnum type,
                           ParameterDirectionEnum direction = adParamInput, long size = 0,
                           const QVariant& value = {});
    int parameterCount() const;
    Parameter parameter(int index) const; // throws err::ItemNotFound
    // Name with or without "@", letter case ignored; throws err::ItemNotFound.
    Parameter parameter(const QString& name) const;
    void clearParameters();
    // The adParamReturnValue parameter's value; null when there is none.
    QVariant returnValue() const;

    // Runs the command; input values are read now. Options: adExecuteNoRecords,
    // adAsyncExecute (as executeAsync()).
    Recordset execute(long* recordsAffected = nullptr, int options = adOptionUnspecified);

    // Starts the command and returns at once; the returned recordset opens when
    // the command ends (closed after a failure or cancel()). Needs a running Qt
    // event dispatcher on this thread, or calls of state() to make progress.
    // onDone runs (on this thread) when the command has ended.
    Recordset executeAsync(std::function<void()> onDone = {});
    // As Connection::stream, for this command: a SELECT text, or a procedure
    // whose first cursor is read in batches. Output values are set as by execute().
    bool stream(const std::function<bool(const Rows& batch)>& onBatch, int firstBatchRows = 500,
                int maxBatchRows = 20000);
    // As Connection::streamShortList, for this command.
    bool streamShortList(const std::function<bool(const Rows& batch)>& onBatch,
                         int firstBatchRows = 500);
    // As streamShortList, for a list however long: the rest comes in slices
    // of sliceRows. (A cursor's rest is stored on the server before it is
    // sent, as a plain client's FETCH ALL is.)
    bool streamWhole(const std::function<bool(const Rows& batch)>& onBatch,
                     int firstBatchRows = 500, int sliceRows = 20000);
    ObjectStateEnum state() const; // adStateExecuting while running, else adStateClosed
    // Asks the server to stop the running command; the command then ends without
    // raising an error and without touching the error list. Does nothing when
    // the command is not running.
    void cancel();
    bool wasCanceled() const; // the last run ended through cancel()
    // The failure of the last asynchronous run (also in the connection's error list).
    std::optional<qb::RuntimeError> asyncError() const;
    long recordsAffected() const; // of the last run; -1 when unknown

private:
    friend class Recordset;
    friend class Batch;
    bool stream(const std::function<bool(const Rows& batch)>& onBatch, int firstBatchRows,
                int maxBatchRows, bool restAtOnce, int sliceRows);
    std::shared_ptr<detail::CommandImpl> d;
};

// One column of a recordset at its current record.
class Field {
public:
    QString name() const; // as the server named it (unquoted names come lower-case)
    DataTypeEnum type() const;
    long definedSize() const; // characters of a sized text column, else 0
    int precision() const;
    int numericScale() const;
    // QString, int, qlonglong, float, double, qb::Currency (a numeric of up
    // to 4 decimals), bool, QDate, QTime or QDateTime; an invalid QVariant
    // for NULL. A numeric is typed by its column's scale: up to 4 decimals
    // an amount, more its exact decimal text ("1.00005"), never a double.
    // Throws err::NoCurrentRecord at BOF/EOF. An amount converts to double,
    // qlonglong, int, bool and QString as QVariant's to*() ask.
    QVariant value() const;
    bool isNull() const;
    // Conversions as the console's code expects them; a NULL throws
    // err::InvalidUseOfNull (94), a text that is no number err::TypeMismatch (13).
    QString text() const; // dates in M/d/yyyy h:mm:ss AP form, booleans True/False
    int toInt() const;    // rounds half to even; err::Overflow (6) out of range
    double toDouble() const;
    // Exact from a numeric (more decimals rounded half away from zero to
    // four); err::Overflow beyond the range of an amount.
    qb::Currency toCurrency() const;
    bool toBool() const;
    QDateTime toDateTime() const;

private:
    friend class Recordset;
    Field(std::shared_ptr<detail::RecordsetImpl> rs, int column);
    std::shared_ptr<detail::RecordsetImpl> rs_;
    int column_;
};

// Rows of a result as the server delivered them, in one or more batches; a
// value is converted when it is read. Copies share the rows; append() adds a
// further batch of the same query. Reading never changes them, so a filled
// Rows can be read on another thread than the one that filled it.
class Rows {
public:
    Rows(); // no columns, no rows
    int columnCount() const;
    QString columnName(int column) const;
    DataTypeEnum columnType(int column) const;
    int columnIndex(const QString& name) const; // letter case ignored; -1 when absent
    long rowCount() const;
    bool isNull(long row, int column) const;
    QVariant value(long row, int column) const;        // as Field::value
    qb::Currency currency(long row, int column) const; // as Field::toCurrency
    // As Field::text, and an empty text for NULL.
    QString text(long row, int column) const;
    // The date and time of a timestamp cell, as value() gives them, without
    // making the value (a list shows many); false for NULL, other types, and
    // cells value() does not read so (the caller then asks value()).
    bool localDateTime(long row, int column, QDate* date, QTime* time) const;
    // The cell as the server sent it (UTF-8 text); a null view for NULL. Valid
    // while these rows are.
    QByteArrayView bytes(long row, int column) const;
    void append(const Rows& batch);
    void clear();

private:
    friend class Recordset;
    friend class Connection;
    friend class Command;
    explicit Rows(std::shared_ptr<detail::ResultSet> set);
    std::shared_ptr<detail::ResultSet> d;
};

// Every recordset holds its rows in memory (client-side, static): the cursor
// and lock types are accepted and remembered, RecordCount is always known, and
// a recordset stays readable after its connection is closed.
class Recordset {
public:
    Recordset(); // closed
    void setCursorLocation(CursorLocationEnum location);
    CursorLocationEnum cursorLocation() const;
    // Opens a text (as Connection::execute) with the connection's command timeout.
    void open(const QString& source, const Connection& connection,
              CursorTypeEnum cursorType = adOpenForwardOnly, LockTypeEnum lockType = adLockReadOnly,
              int options = adCmdUnspecified);
    void open(const Command& command, CursorTypeEnum cursorType = adOpenForwardOnly,
              LockTypeEnum lockType = adLockReadOnly);
    // Detaches from the connection (the rows are already here).
    void disconnect();
    void close();
    bool isOpen() const;
    ObjectStateEnum state() const; // adStateExecuting while its asynchronous command runs

    bool bof() const; // closed recordsets throw err::ObjectClosed
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();               // throws err::NoCurrentRecord at EOF
    void movePrevious();           // throws err::NoCurrentRecord at BOF
    long recordCount() const;      // records passing the filter
    long absolutePosition() const; // 1-based, or adPosBOF/adPosEOF

    int fieldCount() const;
    Field field(int index) const;           // throws err::ItemNotFound
    Field field(const QString& name) const; // letter case ignored; throws err::ItemNotFound
    Field operator[](const QString& name) const { return field(name); }
    QVariant value(const QString& name) const { return field(name).value(); }

    // Filter text as the console writes it, e.g. "TraderID='ABC' AND Qty > 5",
    // "Name LIKE 'A*'", "(A = 1 OR B <> 'x') AND C >= #03/01/2026#", "Col = NULL".
    // Text comparisons ignore letter case and trailing blanks; quoted values are
    // converted to the column's type. An empty text removes the filter. The
    // first passing record becomes current. A malformed text throws
    // err::InvalidArgument and leaves the filter as it was.
    void setFilter(const QString& filter);
    QString filter() const;
    // "Col ASC, Col2 DESC" (names may be [bracketed]); NULLs sort first, texts
    // ignore letter case, equal keys keep their order. Empty removes the sort.
    void setSort(const QString& sort);
    QString sort() const;

    // Every row of the current result set, in the order received (neither
    // filtered nor sorted), sharing this recordset's memory.
    Rows rows() const;

    // The next result set of the same execution; a closed recordset when there
    // is none. This recordset is closed afterwards.
    Recordset nextRecordset(long* recordsAffected = nullptr);

private:
    friend class Connection;
    friend class Command;
    friend class Field;
    friend class Queued;
    explicit Recordset(std::shared_ptr<detail::RecordsetImpl> impl);
    std::shared_ptr<detail::RecordsetImpl> d;
};

// A call queued in a Batch, and its outcome once the batch has run.
class Queued {
public:
    Queued(); // a call that never runs
    bool ran() const;
    // The call's failure; null when it succeeded or has not run.
    std::exception_ptr failure() const;
    // The call's rows as execute() returns them (closed for a call without
    // rows). Throws the call's failure, whose errors then fill the
    // connection's error list as if it had just failed; err::ObjectClosed
    // before the batch has run.
    Recordset recordset() const;
    long recordsAffected() const; // -1 when unknown

private:
    friend struct detail::BatchImpl;
    std::shared_ptr<detail::QueuedCall> d;
};

// Calls whose inputs do not depend on each other's results, sent in one
// pipeline and read in order: a batch costs one round trip, plus one for
// each call whose procedure returns cursors (their rows), where the calls
// one by one would cost one each. Usable on any thread, on a connection of
// that thread.
//
// Each call runs as it would alone: in a transaction of its own, or in the
// connection's when one is open, and a failure ends only its own call (in
// the connection's transaction, a failure aborts that transaction, so the
// calls after it fail too). A batch is not a transaction: a call that writes
// stays done whatever happens to the others. Batches are meant for reads
// (a window's load); queue a write only where it stands alone, and put
// writes that belong together in one transaction. When the connection is
// lost, calls not yet sent run on a new one; a call already sent fails
// (a read is run again read-only, as execute() does).
class Batch {
public:
    explicit Batch(const Connection& connection);
    // As Connection::execute and Connection::call; values are read now.
    Queued execute(const QString& text, const QVariantList& values = {},
                   int options = adOptionUnspecified);
    Queued call(const QString& procedure, const QVariantList& args = {});
    // A command of this connection (or of none); its input values are read
    // now, its outputs and recordsAffected() set when the batch runs.
    Queued execute(const Command& command, int options = adOptionUnspecified);
    // Ends the connection's transaction with the batch, queued last: its
    // COMMIT goes in the flush of the calls' last statements (the rows of
    // their cursors). It fails when the server rolled the transaction back
    // instead (a call in it failed). Once the batch has run the connection
    // is out of its transaction, whatever the outcome.
    Queued commitTrans();
    int size() const; // calls queued and not yet run
    // Runs the queued calls; blocks this thread until the last result is in.
    void run();
    // As run(), but a call in the connection's transaction that returns
    // cursors stops at its result: the rows are asked for in the first flush
    // of the batch's next run (the cursors live on in the transaction), so
    // that calls queued in between, a write that needs this run's outputs and
    // the COMMIT, go with them. Until then such a call has not run.
    void runLeavingRows();
    // Throws the failure of the first call that failed in this batch's runs,
    // as its Queued::recordset() would; nothing when none did.
    void throwFirstFailure() const;

private:
    std::shared_ptr<detail::BatchImpl> d;
};

// A typed call's value, read once its batch has run. Typed calls written
// for batches return one, so that one function serves a batch and (through
// RunAlone) a call on its own.
template <typename T> class Deferred {
public:
    explicit Deferred(std::function<T()> read) : read_(std::move(read)) {}
    // One queued call, read by `read`; its failure is thrown by get().
    Deferred(Queued call, std::function<T(Recordset&)> read)
        : read_([call, read = std::move(read)] {
              Recordset rs = call.recordset();
              return read(rs);
          }) {}
    T get() const { return read_(); }

private:
    std::function<T()> read_;
};

// For measurements only: every statement in a flush of its own and the
// calls of a batch one after another, as a layer without pipelining sends
// them, so that a benchmark shows both ways in one process. Off by default;
// set it only while no connection is busy.
void SetEachStatementAlone(bool alone);

// Runs what `queue` queues on a batch of its own and returns its value:
// RunAlone(cn, [&](Batch& b) { return Offices(b); }).
template <typename F> auto RunAlone(const Connection& connection, F&& queue) {
    Batch batch(connection);
    auto deferred = std::forward<F>(queue)(batch);
    batch.run();
    return deferred.get();
}

} // namespace ado
