/*
 * Builds a Call from a text with its values or from a command with its parameters. Both entry
 * points choose between three forms: a procedure given by name, an exec text parsed into a
 * procedure and arguments, and plain SQL with numbered markers. The first two end in
 * procedureCall, which writes a SELECT from the procedure. All of this runs inside converting, so
 * that a bad value or text is reported through the connection's fail.
 */
#include "Calls.h"

#include "SqlText.h"
#include "Values.h"

namespace ado::detail {

namespace {

struct ProcArg {
    QString name; // empty: positional
    Bound value;
};

// The low four bits are the command type and higher bits are flags: 132 gives 4. A negative value
// means unspecified and gives 0, which lets commandCall fall back to the command's own type.
int commandTypeOf(int options) {
    return options < 0 ? 0 : (options & 0x0F);
}
// The sign is tested first because -1 has every bit set and would otherwise seem to carry the
// flag.
bool noRecordsOf(int options) {
    return options >= 0 && (options & adExecuteNoRecords);
}

// Each argument becomes a numbered placeholder and its value travels separately, even when it was
// a literal in an exec text. Two arguments, the second named, give the list "$1, name => $2"; no
// arguments leave the parentheses empty.
Call procedureCall(ConnectionImpl& c, const QString& name, const std::vector<ProcArg>& args) {
    Call call;
    call.procedure = true;
    call.procName = name.trimmed();
    QStringList list;
    for (size_t i = 0; i < args.size(); ++i) {
        QString a = '$' + QString::number(i + 1);
        if (!args[i].name.isEmpty())
            a = parameterSqlName(args[i].name) + " => " + a;
        list << a;
        call.values.push_back(args[i].value);
    }
    call.procKey = procedureSqlName(call.procName, c.catalog);
    call.sql = "SELECT * FROM " + call.procKey + '(' + list.join(", ") + ')';
    return call;
}

// Conversions fail like the provider would: the error list gets them.
template <typename F> auto converting(ConnectionImpl& c, F&& f) {
    try {
        return f();
    } catch (const ConversionError& e) {
        throw c.fail(e.number, e.description, e.sqlState);
    } catch (const qb::RuntimeError& e) { // a text or name the server would refuse
        // 42601 is PostgreSQL's syntax error state, so a text refused here carries the same state
        // as one the server rejects.
        throw c.fail(err::ErrorsInCommand, e.description(), QStringLiteral("42601"));
    }
}

// Used for too many values as well as too few. It must be called inside converting, which turns
// the ConversionError into the provider's error.
[[noreturn]] void missingValues(int markers, int values) {
    throw ConversionError{err::ParamNotOptional, QStringLiteral("07002"),
                          QStringLiteral("No value given for one or more required parameters "
                                         "(%1 markers, %2 values)")
                              .arg(markers)
                              .arg(values)};
}

// An exec text's arguments: literals as given, markers from `next`.
template <typename NextMarker>
std::vector<ProcArg> execArgs(const ExecText& ex, NextMarker&& next) {
    std::vector<ProcArg> args;
    for (const ExecArg& a : ex.args) {
        ProcArg p;
        p.name = a.name;
        // Only a marker calls next(), so for a literal followed by two markers the literal is
        // bound as it stands and the markers take values 0 and 1.
        p.value = a.marker ? next() : bindValue(a.literal, false);
        args.push_back(p);
    }
    return args;
}

} // namespace

Call textCall(ConnectionImpl& c, const QString& text, const QVariantList& values, int options) {
    return converting(c, [&] {
        Call call;
        // Here the text is just the procedure's name, so there are no markers to count and the
        // values are passed by position.
        if (commandTypeOf(options) == adCmdStoredProc) {
            std::vector<ProcArg> args;
            for (const QVariant& v : values)
                args.push_back({QString(), bindValue(v, false)});
            call = procedureCall(c, text, args);
        } else if (auto ex = parseExecText(text)) {
            int used = 0;
            int markers = 0;
            for (const ExecArg& a : ex->args)
                markers += a.marker ? 1 : 0;
            // Must come before the arguments are built: the lambda below indexes values with
            // used++ and relies on the counts being equal.
            if (markers != values.size())
                missingValues(markers, int(values.size()));
            call = procedureCall(c, ex->procedure,
                                 execArgs(*ex, [&] { return bindValue(values[used++], false); }));
        } else {
            int markers = 0;
            call.sql = numberMarkers(text, &markers, &call.several);
            if (markers != values.size())
                missingValues(markers, int(values.size()));
            for (const QVariant& v : values)
                call.values.push_back(bindValue(v, true));
            call.simple = markers == 0;
        }
        call.noRecords = noRecordsOf(options);
        return call;
    });
}

Call commandCall(ConnectionImpl& c, const CommandImpl& cmd, int options) {
    return converting(c, [&] {
        // An input/output parameter goes into both lists, and one of unknown direction counts as
        // input. Both lists keep the order of appending, which is what pairs inputs with markers
        // and positional arguments.
        std::vector<std::shared_ptr<ParameterImpl>> inputs, outputs;
        for (const auto& p : cmd.parameters) {
            if (p->direction == adParamInput || p->direction == adParamInputOutput ||
                p->direction == adParamUnknown)
                inputs.push_back(p);
            if (p->direction == adParamOutput || p->direction == adParamInputOutput ||
                p->direction == adParamReturnValue)
                outputs.push_back(p);
        }
        // A type given in the options wins over the command's own; 0 means none was given.
        int type = commandTypeOf(options) ? commandTypeOf(options) : cmd.type;
        std::optional<ExecText> ex;
        if (type != adCmdStoredProc) {
            ex = parseExecText(cmd.text);
            // A procedure's name as the text, with parameters appended: a procedure call.
            if (ex && ex->args.empty())
                type = adCmdStoredProc;
        }
        Call call;
        if (type == adCmdStoredProc) {
            std::vector<ProcArg> args;
            for (const auto& p : inputs)
                args.push_back({cmd.named ? p->name : QString(), bindParameter(*p, false)});
            call = procedureCall(c, cmd.text, args);
            // These are the caller's own parameter objects, shared by pointer, so a value stored
            // in one is visible through the caller's Parameter.
            call.outputs = outputs;
        } else if (ex) {
            size_t used = 0;
            int markers = 0;
            for (const ExecArg& a : ex->args)
                markers += a.marker ? 1 : 0;
            // Keeps inputs[used++] below within range. Output-only and return value parameters
            // take no marker and aren't counted.
            if (size_t(markers) != inputs.size())
                missingValues(markers, int(inputs.size()));
            call =
                procedureCall(c, ex->procedure,
                              execArgs(*ex, [&] { return bindParameter(*inputs[used++], false); }));
            call.outputs = outputs;
        } else {
            int markers = 0;
            call.sql = numberMarkers(cmd.text, &markers, &call.several);
            if (size_t(markers) != inputs.size())
                missingValues(markers, int(inputs.size()));
            for (const auto& p : inputs)
                call.values.push_back(bindParameter(*p, true));
            call.simple = markers == 0;
        }
        call.noRecords = noRecordsOf(options);
        call.timeout = cmd.timeout;
        return call;
    });
}

} // namespace ado::detail
