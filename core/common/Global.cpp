/*
 * Keeps the program-wide connections and settings, and wraps database work so that failures end in
 * one common error box. A caught exception goes through TrapError, which makes it the current
 * error and stores the provider's errors beside it; ShowDBError then builds its text from both.
 * The statement, transaction and audit helpers build on that path, mostly against cnCurrent.
 * Ending the program goes through a hook that can take the place of the real exit.
 */
#include "qb/Global.h"

#include "qb/Clock.h"
#include "qb/Dialogs.h"
#include "qb/ProcedureCall.h"
#include "qb/Settings.h"
#include "qb/VbRuntime.h"
#include "qb/cRegistry.h"

#include <cstdlib>

namespace qb {

ado::Connection cnCurrent;
ado::Connection cnBackup;
ado::Connection cnHistoric;
QString sProductionDB;
QString sReplicationDB;
QString sHistoricDB;
QString sCorpActionsDB;
QString sWebDB;
QString sChartingDBName;
QString sChartingDBUsername;
QString sChartingDBPassword;
QString sConfigServers;
QStringList aChartingDatabases;
QString sAppVersion;
QString sAdminUser;
bool bLoginAccepted = false;
std::unique_ptr<NamedMutex> hAppMutex;
QString sLocalIP;
int16_t iUserListMode = 0;

namespace {

// The provider's errors together with the number and description of the error they belong to,
// which CurrentProviderErrors uses to tell whether they still apply.
struct TrappedErrors {
    int32_t number = 0;
    QString description;
    QList<ado::Error> errors;
};

TrappedErrors& trapped() {
    static TrappedErrors state;
    return state;
}

std::function<void(int)>& endHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

// ---------------------------------------------------------------- errors

QList<ado::Error> ProviderErrorsOf(const RuntimeError& error, const ado::Connection& failing) {
    // A failure that reached the provider replaced the list with its own
    // errors, this one among them; anything else (a type mismatch) left an
    // older list there, which does not belong to this failure. Most statement
    // failures share one number, so the description must match as well.
    const QList<ado::Error>& errors = failing.errors();
    // One matching entry is enough, and the whole list is returned, not just that entry.
    for (const ado::Error& entry : errors)
        if (entry.number == error.number() && entry.description == error.description())
            return errors;
    return {};
}

void TrapError(const std::exception& error, const ado::Connection& failing) {
    // Must come first: the number and description stored below are read back from the current
    // error that this sets.
    setCurrentErrorFrom(error);
    const RuntimeError& current = currentError();
    trapped() = {current.number(), current.description(), ProviderErrorsOf(current, failing)};
}

QList<ado::Error> CurrentProviderErrors() {
    const RuntimeError& current = currentError();
    // Another error may have become current since the trap; the stored list is not its own, so
    // none is given.
    if (trapped().number != current.number() || trapped().description != current.description())
        return {};
    return trapped().errors;
}

void ShowDBError() {
    // An exception skips the pointer reset at the end of ExecuteCall and WriteInTransaction, so
    // the hourglass is cleared here.
    SetMousePointer(vbDefault);
    const RuntimeError& error = currentError();
    QString text = QStringLiteral("The following Error occurred:") + kCrLf + kCrLf +
                   error.description() + kCrLf + QStringLiteral("Number: ") +
                   QString::number(error.number());
    const QList<ado::Error> errors = CurrentProviderErrors();
    if (!errors.isEmpty()) {
        text += kCrLf + kCrLf + QStringLiteral("Database Errors") + kCrLf + kCrLf;
        for (const ado::Error& entry : errors)
            text += QStringLiteral("Number: ") + QString::number(entry.number) + kCrLf +
                    QStringLiteral("Source: ") + entry.source + kCrLf;
    }
    Beep();
    MsgBox(text, vbOKOnly);
}

void ShowDBError(const std::exception& error, const ado::Connection& failing) {
    TrapError(error, failing);
    ShowDBError();
}

// ---------------------------------------------------------------- services

bool ExecuteSQL(const QString& statement, const QVariantList& values) {
    // The result is the reverse of ExecuteCall's: false when the statement ran, true when an error
    // was shown.
    return !ExecuteCall(
        [&] { cnCurrent.execute(statement, values, nullptr, ado::adExecuteNoRecords); });
}

bool ExecuteCall(const std::function<void()>& call) {
    return CallShowingError([&] {
        SetMousePointer(vbHourglass);
        // Set on the shared connection and not put back afterwards, so later statements on
        // cnCurrent run under it too.
        cnCurrent.setCommandTimeout(600);
        call();
        SetMousePointer(vbDefault);
    });
}

bool CallShowingError(const std::function<void()>& call, const ado::Connection& failing) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error, failing);
        return false;
    }
}

Transaction::Transaction(ado::Connection& cn) : cn_(cn) {
    cn_.beginTrans();
}

// Covers each way out of the scope without a commit, exceptions included; rollback does nothing
// when no transaction is open.
Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    cn_.commitTrans();
}

void Transaction::rollback() {
    if (!cn_.inTransaction())
        return;
    // Runs from the destructor, possibly while another exception unwinds the stack, where a second
    // one escaping would end the process.
    try {
        cn_.rollbackTrans();
    } catch (const std::exception&) {
    }
}

bool WriteInTransaction(const std::function<void()>& writes) {
    try {
        SetMousePointer(vbHourglass);
        cnCurrent.setCommandTimeout(600);
        // Lives inside the try block, so when writes or commit throws, its destructor rolls back
        // before the handler opens the error box and waits for the user.
        Transaction transaction(cnCurrent);
        writes();
        transaction.commit();
        SetMousePointer(vbDefault);
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error, cnCurrent);
        return false;
    }
}

void OpenWebDB(ado::Connection& cn) {
    int32_t number = 0;
    QString description;
    try {
        cn.setProvider(QStringLiteral("SQLOLEDB"));
        cn.setConnectionTimeout(15);
        cn.open(sWebDB, QString(), QString());
        // An open that neither throws nor leaves the connection open falls through to the box as
        // well, with number 0 and no description. The caller gets no result and has to ask the
        // connection itself.
        if (cn.isOpen())
            return;
    } catch (const RuntimeError& error) {
        number = error.number();
        description = error.description();
    } catch (const std::exception& error) {
        number = VbRuntimeError(0).number();
        description = QString::fromUtf8(error.what());
    }
    MsgBox(QStringLiteral("Connection error to web database.") + kCrLf + QString::number(number) +
               kCrLf + description,
           vbOKOnly + vbCritical);
}

QString AuditDateText(const QDateTime& moment) {
    // Gives 19 characters, such as 03/09/2024 14:05:00, which fits the 20 declared for the @Date
    // parameter.
    return moment.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

// Shows a failed insert in the error box and carries on; InsertAudit lets the exception reach its
// caller, for code that must know that the audit was not written.
void WriteAudit(int32_t code, const QString& details) {
    try {
        InsertAudit(code, details);
    } catch (const std::exception& error) {
        ShowDBError(error, cnCurrent);
    }
}

void InsertAudit(int32_t code, const QString& details) {
    ado::Command command = StoredProcedure(cnCurrent, QStringLiteral("usp_INStblAudit"));
    command.addParameter(QStringLiteral("@auditSource"), ado::adVarChar, ado::adParamInput, 3,
                         QStringLiteral("ADM"));
    command.addParameter(QStringLiteral("@Date"), ado::adVarChar, ado::adParamInput, 20,
                         AuditDateText(now()));
    command.addParameter(QStringLiteral("@User"), ado::adVarChar, ado::adParamInput, 12,
                         sAdminUser);
    command.addParameter(QStringLiteral("@Code"), ado::adInteger, ado::adParamInput, 0, code);
    // Longer details are cut to 2999 characters, within the declared size of 3000.
    command.addParameter(QStringLiteral("@Details"), ado::adVarChar, ado::adParamInput, 3000,
                         details.left(2999));
    command.addParameter(QStringLiteral("@IP"), ado::adVarChar, ado::adParamInput, 16, sLocalIP);
    command.execute(nullptr, ado::adExecuteNoRecords);
}

// ---------------------------------------------------------------- end

void End(int exitCode) {
    // With a hook set, End returns to its caller once the hook does, so code after a call to End
    // can still run.
    if (endHook()) {
        endHook()(exitCode);
        return;
    }
    std::exit(exitCode);
}

void SetEndHook(std::function<void(int)> hook) {
    // Setting an empty function removes the hook, and End exits the process again.
    endHook() = std::move(hook);
}

} // namespace qb

namespace qb {

void InitAppVersion() {
    // Version numbers 4, 2 and 17 give "4.2.17".
    sAppVersion = QString::number(QB_VERSION_MAJOR) + QLatin1Char('.') +
                  QString::number(QB_VERSION_MINOR) + QLatin1Char('.') +
                  QString::number(QB_VERSION_REVISION);
}
} // namespace qb
