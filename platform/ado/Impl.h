#pragma once
// Inside of the data layer: shared objects behind the handles, and the engine
// that runs one operation (a text or a procedure call, with its transaction,
// timeout and cursor steps) on a libpq connection, blocking or asynchronously.
#include "ado/Ado.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QPointer>
#include <QSocketNotifier>
#include <deque>
#include <vector>

namespace ado::detail {

struct ColumnInfo {
    QString name;
    Oid oid = 0;
    DataTypeEnum type = adVarChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
};

struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;
};

struct FilterNode; // Filter.h
struct ConnectionImpl;

struct RecordsetImpl {
    bool open = false;
    bool pending = false; // filled by a running asynchronous command
    CursorLocationEnum cursorLocation = adUseServer;
    CursorTypeEnum cursorType = adOpenForwardOnly;
    LockTypeEnum lockType = adLockReadOnly;
    std::weak_ptr<ConnectionImpl> connection;
    std::shared_ptr<ResultSet> data;
    std::deque<std::shared_ptr<ResultSet>> following; // further result sets
    long recordsAffected = -1;
    std::vector<int> view; // rows in filter and sort order
    long pos = -1;         // index into view; -1 BOF, view.size() EOF
    QString filterText;
    std::shared_ptr<FilterNode> filter;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys; // column, descending

    void load(std::shared_ptr<ResultSet> set, std::deque<std::shared_ptr<ResultSet>> rest,
              long affected);
    void rebuildView();
    void reset();                               // closed, no rows
    int columnIndex(const QString& name) const; // -1 when absent
    void requireOpen() const;
    const QVariant& cell(int column) const; // throws at BOF/EOF
};

struct ParameterImpl {
    QString name;
    DataTypeEnum type = adEmpty;
    ParameterDirectionEnum direction = adParamInput;
    long size = 0;
    int precision = 0;
    int scale = 0;
    QVariant value;
};

struct CommandImpl {
    std::shared_ptr<ConnectionImpl> connection;
    QString text;
    CommandTypeEnum type = adCmdText;
    int timeout = 30;
    bool named = false;
    std::vector<std::shared_ptr<ParameterImpl>> parameters;
    // last run
    bool canceled = false;
    std::optional<qb::RuntimeError> asyncError;
    long recordsAffected = -1;
};

// A value as sent: text form, or NULL; type oid 0 lets the server decide.
struct Bound {
    QByteArray text;
    bool null = false;
    Oid oid = 0;
};

// What one operation runs.
struct Call {
    bool procedure = false;
    QString sql;      // with $n markers (texts), or the generated call
    QString procName; // for messages
    std::vector<Bound> values;
    bool simple = false; // no values: simple protocol, several statements allowed
    bool noRecords = false;
    int timeout = 30;
    // procedure outputs to fill (output, input-output, return value)
    std::vector<std::shared_ptr<ParameterImpl>> outputs;
};

struct Operation {
    enum Kind { SetTimeout, Begin, Main, Fetch, Commit, Rollback };
    struct Step {
        Kind kind;
        QByteArray sql;
        int timeoutMs = 0; // SetTimeout
    };
    Call call;
    std::deque<Step> steps;
    Kind current = Main;
    int currentTimeoutMs = 0;
    bool ownTransaction = false;
    bool aborted = false;
    bool canceled = false;
    bool cancelSent = false;
    std::optional<qb::RuntimeError> failure;
    QList<Error> failureErrors;
    std::vector<std::shared_ptr<ResultSet>> sets;
    long affected = -1;
    std::shared_ptr<RecordsetImpl> target;
    std::shared_ptr<CommandImpl> command; // async runs report here
    std::function<void()> onDone;
};

struct ConnectionImpl : std::enable_shared_from_this<ConnectionImpl> {
    ~ConnectionImpl();
    QString connectionString;
    QString provider;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    QString catalog;
    PGconn* pg = nullptr;
    bool inTransaction = false;
    int sessionTimeoutMs = -1; // statement_timeout as set on the server; -1 unknown
    QList<Error> errors;
    QList<Error> pendingWarnings;
    std::shared_ptr<Operation> op; // the running asynchronous operation
    std::unique_ptr<QSocketNotifier> notifier;
    bool pumping = false;

    bool isOpen() const { return pg != nullptr; }
    void requireIdle() const; // open and not executing asynchronously
    // Runs an operation to its end; throws its failure.
    void runBlocking(std::shared_ptr<Operation> op);
    void startAsync(std::shared_ptr<Operation> op);
    void pump(); // progress of the asynchronous operation
    void cancel();
    void closeNow();
    // Records a failure in the error list (server message) and returns the error to throw.
    qb::RuntimeError fail(int32_t number, const QString& description, const QString& sqlState,
                          bool provider = true);

    // building operations
    std::shared_ptr<Operation> prepare(Call call);

private:
    bool sendStep(Operation& o);
    void advanceAsync();
    void handleResult(Operation& o, PGresult* r);
    void readProcedureResult(Operation& o, PGresult* r);
    void stepDone(Operation& o);
    void finish(Operation& o);
    void setFailure(Operation& o, PGresult* r);
    void abortOperation(Operation& o);
};

// Messages of the server and of the layer as Error entries and exceptions.
int32_t numberForSqlState(const QString& sqlState);
int32_t nativeForSqlState(const QString& sqlState);
[[noreturn]] void throwLayer(int32_t number, const QString& description);
void installNoticeReceiver(PGconn* pg, ConnectionImpl* c);

} // namespace ado::detail
