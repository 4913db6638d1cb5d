/*
 * Rewrites and takes apart command texts before they go to the server. One scan turns ? markers
 * into numbered $n parameters while stepping over literals, quoted names and comments. A second
 * reader splits a procedure call into a name and arguments: text that does not look like a call
 * yields nullopt, but once the exec word has been seen a malformed rest throws. The name comes
 * back with its brackets and quotes still on, and procedureSqlName later splits, strips and
 * requotes it. Nothing is kept between calls but compiled patterns and a word list.
 */
#include "SqlText.h"

#include "Impl.h"

#include <QRegularExpression>

namespace ado::detail {

// Each turn of the loop handles one token starting at i: literals, quoted names, comments and
// dollar-quoted bodies are copied whole, so a ? inside them is not seen. "select '?', ? -- ?"
// becomes "select '?', $1 -- ?" with a count of 1.
QString numberMarkers(const QString& text, int* count, bool* several) {
    QString out;
    out.reserve(text.size() + 16);
    int n = 0;
    const int len = text.size();
    int i = 0;
    bool ended = false; // a ";" ended a statement
    bool more = false;  // and something followed it
    // Copies and advances in one step; a branch that moved i by neither this nor its own increment
    // would loop forever.
    auto copyUntil = [&](int end) {
        out += text.mid(i, end - i);
        i = end;
    };
    while (i < len) {
        const QChar c = text[i];
        const bool comment = (c == '-' && i + 1 < len && text[i + 1] == '-') ||
                             (c == '/' && i + 1 < len && text[i + 1] == '*');
        // Sees just the first character of a token, so a semicolon inside a literal or comment
        // does not end a statement. Blanks, comments and further semicolons after the end do not
        // count as a second statement: "select 1; -- done" is still one.
        if (c == ';')
            ended = true;
        else if (ended && !comment && !c.isSpace())
            more = true;
        if (c == '\'' || c == '"') {
            // A backslash escapes only in an E'...' literal, and the E must stand alone: in
            // namee'...' it is the end of a word, and the backslash is an ordinary character.
            const bool backslash =
                c == '\'' && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                (i < 2 || !(text[i - 2].isLetterOrNumber() || text[i - 2] == '_'));
            int j = i + 1;
            while (j < len) {
                if (backslash && text[j] == '\\') {
                    j += 2;
                    continue;
                }
                // A doubled quote stays inside the literal; a single one ends it. Without a
                // closing quote the rest of the text is copied unchanged.
                if (text[j] == c) {
                    if (j + 1 < len && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The backslash step can carry j past the end of the text, hence the limit.
            copyUntil(std::min(j + 1, len));
        } else if (c == '-' && i + 1 < len && text[i + 1] == '-') {
            int j = text.indexOf('\n', i);
            copyUntil(j < 0 ? len : j);
        } else if (c == '/' && i + 1 < len && text[i + 1] == '*') {
            int depth = 0, j = i;
            while (j < len) {
                if (text[j] == '/' && j + 1 < len && text[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (text[j] == '*' && j + 1 < len && text[j + 1] == '/') {
                    j += 2;
                    if (--depth == 0)
                        break;
                } else
                    ++j;
            }
            copyUntil(std::min(j, len));
        } else if (c == '$') {
            // The \G ties the match to offset i. A tag cannot start with a digit, so an existing
            // $1 is not taken for the start of a quoted body.
            static const QRegularExpression tag("\\G\\$([A-Za-z_][A-Za-z0-9_]*)?\\$");
            const auto m = tag.match(text, i);
            // A dollar sign may be part of an identifier, so in a$b$ it opens no quoted body.
            const bool afterWord = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == '_');
            if (m.hasMatch() && !afterWord) {
                const QString t = m.captured(0);
                const int end = text.indexOf(t, i + t.size());
                copyUntil(end < 0 ? len : end + t.size());
            } else
                copyUntil(i + 1);
        } else if (c == '?') {
            out += '$' + QString::number(++n);
            ++i;
        } else
            copyUntil(i + 1);
    }
    if (count)
        *count = n;
    if (several)
        *several = more;
    return out;
}

namespace {

[[noreturn]] void badExec(const QString& text, const QString& why) {
    throwLayer(err::InvalidArgument,
               QStringLiteral("Cannot read the procedure call \"%1\": %2").arg(text, why));
}

// Holds a reference to the text, which must outlive the cursor. Both atEnd and take move past
// blanks even when they answer false.
struct Cursor {
    const QString& s;
    int i = 0;
    void skipBlanks() {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool atEnd() {
        skipBlanks();
        return i >= s.size();
    }
    bool take(QChar c) {
        skipBlanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

// A possibly multi-part name: parts of [bracketed], "quoted" or plain words.
std::optional<QString> readName(Cursor& c) {
    c.skipBlanks();
    const int start = c.i;
    const QString& s = c.s;
    // One turn per dotted part. A part may be empty, so "db..proc" is read as one name;
    // procedureSqlName decides what an empty part means.
    for (;;) {
        if (c.i < s.size() && s[c.i] == '[') {
            const int end = s.indexOf(']', c.i);
            if (end < 0)
                return std::nullopt;
            c.i = end + 1;
        } else if (c.i < s.size() && s[c.i] == '"') {
            const int end = s.indexOf('"', c.i + 1);
            if (end < 0)
                return std::nullopt;
            c.i = end + 1;
        } else {
            while (c.i < s.size() &&
                   (s[c.i].isLetterOrNumber() || s[c.i] == '_' || s[c.i] == '$' || s[c.i] == '#'))
                ++c.i;
        }
        if (c.i < s.size() && s[c.i] == '.') {
            ++c.i;
            continue;
        }
        break;
    }
    if (c.i == start)
        return std::nullopt;
    return s.mid(start, c.i - start);
}

// Keeps one-word statements such as "commit" or "vacuum;" from passing as bare procedure names.
// The whole name is compared, so "dbo.show" and "[show]" are still procedures, and a name after
// exec is not checked at all.
bool isStatementWord(const QString& word) {
    static const QStringList words = {
        "begin",   "commit",  "rollback", "end",     "abort",   "start", "checkpoint", "vacuum",
        "analyze", "analyse", "discard",  "reindex", "cluster", "load",  "listen",     "reset",
        "show",    "table",   "values",   "select",  "fetch",   "close"};
    return words.contains(word.toLower());
}

} // namespace

std::optional<ExecText> parseExecText(const QString& text) {
    Cursor c{text};
    c.skipBlanks();
    // The word boundary leaves "executor" and "exec_all" to be read as bare procedure names.
    static const QRegularExpression execWord("\\G(?i)(exec|execute)\\b");
    const auto m = execWord.match(text, c.i);
    ExecText out;
    if (!m.hasMatch()) {
        // A bare procedure name.
        auto name = readName(c);
        if (!name)
            return std::nullopt;
        // One closing semicolon is allowed. Anything else after the name means ordinary SQL:
        // "select 1" reads "select" as the name, finds the 1 and gives nullopt.
        c.take(';');
        if (!c.atEnd() || isStatementWord(*name))
            return std::nullopt;
        out.procedure = *name;
        return out;
    }
    c.i = m.capturedEnd();
    auto name = readName(c);
    if (!name)
        badExec(text, QStringLiteral("no procedure name"));
    out.procedure = *name;
    if (c.take(';') || c.atEnd()) {
        if (!c.atEnd())
            badExec(text, QStringLiteral("text after the call"));
        return out;
    }
    // One turn reads one argument; the loop is left only by the return after the last one or by
    // badExec, which throws.
    for (;;) {
        ExecArg arg;
        c.skipBlanks();
        if (c.i < text.size() && text[c.i] == '@') {
            const int start = ++c.i;
            while (c.i < text.size() && (text[c.i].isLetterOrNumber() || text[c.i] == '_'))
                ++c.i;
            arg.name = text.mid(start, c.i - start);
            if (arg.name.isEmpty() || !c.take('='))
                badExec(text, QStringLiteral("a named argument needs @name = value"));
            c.skipBlanks();
        }
        // Reached with nothing left after a comma or an equals sign, as in "exec P 1,".
        if (c.i >= text.size())
            badExec(text, QStringLiteral("missing argument"));
        const QChar ch = text[c.i];
        if (ch == '?') {
            arg.marker = true;
            ++c.i;
        } else if (ch == '\'' ||
                   ((ch == 'N' || ch == 'n') && c.i + 1 < text.size() && text[c.i + 1] == '\'')) {
            // Steps over the N of N'...', so that c.i stands on the opening quote in both forms.
            if (ch != '\'')
                ++c.i;
            QString value;
            int j = c.i + 1;
            for (;;) {
                if (j >= text.size())
                    badExec(text, QStringLiteral("unterminated text"));
                // Two quotes stand for one: 'it''s' gives it's. A backslash has no special meaning
                // here.
                if (text[j] == '\'') {
                    if (j + 1 < text.size() && text[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            c.i = j + 1;
            arg.literal = value;
        } else {
            // No boundary is asked for at the end: "12abc" matches as 12, and the letters left
            // over are refused by the end check below.
            static const QRegularExpression number(
                "\\G[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?");
            static const QRegularExpression null("\\G(?i)null\\b");
            const auto nm = number.match(text, c.i);
            const auto nl = null.match(text, c.i);
            if (nm.hasMatch()) {
                // Kept as text: the function's parameter type decides.
                arg.literal = nm.captured(0);
                c.i = nm.capturedEnd();
            } else if (nl.hasMatch()) {
                c.i = nl.capturedEnd();
            } else
                badExec(text, QStringLiteral("an argument must be a literal, NULL or ?"));
        }
        out.args.push_back(arg);
        if (c.take(','))
            continue;
        c.take(';');
        if (!c.atEnd())
            badExec(text, QStringLiteral("unexpected text after an argument"));
        return out;
    }
}

namespace {
QString unquotePart(QString part) {
    part = part.trimmed();
    // A lone double quote both starts and ends with itself, so that case needs the length test; a
    // bracket pair has two characters anyway.
    if ((part.startsWith('[') && part.endsWith(']')) ||
        (part.startsWith('"') && part.endsWith('"') && part.size() >= 2))
        part = part.mid(1, part.size() - 2);
    return part;
}

// PostgreSQL folds unquoted names to lower case, so the lowered name in quotes finds the same
// object, even when it is a reserved word. The pattern admits no double quote, so nothing needs
// escaping; an empty part or one with a dot in it throws.
QString sqlIdentifier(const QString& part, const QString& whole) {
    static const QRegularExpression ident("^[a-z_][a-z0-9_$]*$");
    const QString lower = part.toLower();
    if (!ident.match(lower).hasMatch())
        throwLayer(err::InvalidArgument,
                   QStringLiteral("\"%1\" is not a valid procedure or parameter name").arg(whole));
    return '"' + lower + '"';
}
} // namespace

QString procedureSqlName(const QString& name, const QString& ownCatalog) {
    QStringList parts;
    {
        // Split at dots outside brackets and quotes.
        QString cur;
        // The closing character being waited for, null outside brackets and quotes. A dot ends a
        // part only while it is null.
        QChar close;
        for (QChar ch : name) {
            if (!close.isNull()) {
                cur += ch;
                if (ch == close)
                    close = QChar();
            } else if (ch == '[') {
                cur += ch;
                close = ']';
            } else if (ch == '"') {
                cur += ch;
                close = '"';
            } else if (ch == '.') {
                parts << cur;
                cur.clear();
            } else
                cur += ch;
        }
        parts << cur;
    }
    for (QString& p : parts)
        p = unquotePart(p);
    QString schema, proc;
    if (parts.size() == 1)
        proc = parts[0];
    else if (parts.size() == 2) {
        schema = parts[0];
        proc = parts[1];
    } else if (parts.size() == 3) {
        // The middle part wins when it is a real schema: "upload.sales.X" drops the catalog and
        // gives "sales"."x". When it is empty or dbo, the catalog becomes the schema, unless it is
        // the connection's own.
        schema = parts[1];
        if (schema.isEmpty() || schema.compare("dbo", Qt::CaseInsensitive) == 0)
            schema = parts[0].compare(ownCatalog, Qt::CaseInsensitive) == 0 ? QString() : parts[0];
        proc = parts[2];
    } else
        throwLayer(err::InvalidArgument,
                   QStringLiteral("\"%1\" is not a valid procedure name").arg(name));
    // Without a schema the name is left to the server's search path.
    if (schema.compare("dbo", Qt::CaseInsensitive) == 0)
        schema.clear();
    QString out = sqlIdentifier(proc, name);
    if (!schema.isEmpty())
        out = sqlIdentifier(schema, name) + '.' + out;
    return out;
}

QString bareParameterName(const QString& name) {
    QString n = name.trimmed();
    if (n.startsWith('@'))
        n.remove(0, 1);
    return n.toLower();
}

// Errors quote the name as the caller spelled it, not the lowered form.
QString parameterSqlName(const QString& name) {
    return sqlIdentifier(bareParameterName(name), name);
}

} // namespace ado::detail
