#pragma once
// Reading the console's command texts: value markers, exec texts, procedure names.
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace ado::detail {

// Replaces every "?" outside literals, quoted names and comments by $1, $2, ...
// several: whether the text holds more than one statement.
QString numberMarkers(const QString& text, int* count, bool* several = nullptr);

struct ExecArg {
    QString name; // without "@"; empty for a positional argument
    bool marker = false;
    QVariant literal; // null QVariant for NULL
};
struct ExecText {
    QString procedure;
    std::vector<ExecArg> args;
};
// "exec NAME [args]", "execute NAME ...", or a bare procedure name; nullopt for
// any other text. A malformed exec text throws qb::RuntimeError.
std::optional<ExecText> parseExecText(const QString& text);

// The SQL name of a procedure: "upload.dbo.X" -> "upload"."x", "dbo.X" -> "x",
// "<own catalog>.dbo.X" -> "x". Throws qb::RuntimeError for a name that is not one.
QString procedureSqlName(const QString& name, const QString& ownCatalog);
// "@TraderID" -> "traderid" (quoted for named notation).
QString parameterSqlName(const QString& name);
// "@TraderID" -> "traderid" (for matching result columns).
QString bareParameterName(const QString& name);

} // namespace ado::detail
