/*
 * Holds the rules and wording for corporate actions, and the parsing of charting host entries into
 * connection strings. The event type decides whether an action is a symbol change or a split, and
 * the texts for lists, log, audit and pending notes build on that choice. A host entry is first
 * checked and split by ParseChartingHost, and its result then goes to ChartingConnectionString.
 * Nothing here touches a database.
 */
#include "qb/CorporateActions.h"

#include <QRegularExpression>

namespace qb {

// The comparison is exact, so a code in lower case or with spaces around it is not recognised.
bool CorporateAction::isSymbolChange() const {
    return EventType == QLatin1String("SYM") || EventType == QLatin1String("SYMD");
}

bool CorporateAction::isSplit() const {
    return EventType == QLatin1String("SPLT") || EventType == QLatin1String("SPLR");
}

// An empty result means an event of another kind; LoadCorporateActions relies on it to leave such
// rows out.
QString CorporateAction::action() const {
    if (isSymbolChange())
        return QStringLiteral("New Symbol: ") + NewSymbol;
    if (isSplit())
        return QStringLiteral("Split Factor: ") + Factor;
    return {};
}

// A rejected split of XYZ with factor 2 gives "Stock split rejected for XYZ by factor 2". Other
// events give an empty text, which callers test for.
QString DecisionText(const CorporateAction& action, bool approved) {
    if (action.isSymbolChange())
        return (approved ? QStringLiteral("Symbol changed from ")
                         : QStringLiteral("Symbol change rejected for ")) +
               action.Symbol + QStringLiteral(" to ") + action.NewSymbol;
    if (action.isSplit())
        return (approved ? QStringLiteral("Stock split affected for ")
                         : QStringLiteral("Stock split rejected for ")) +
               action.Symbol + QStringLiteral(" by factor ") + action.Factor;
    return {};
}

namespace {

const QString kForChartingData = QStringLiteral(" for charting data");

// Describes how far an approval got. With A done before, B done now and C missing, the result is "
// on B; not on C, still pending". The leading space lets it follow the decision text directly.
QString Reach(const ApprovalReach& reach) {
    // An action that reached every database in a single approval needs no remark.
    if (reach.before.isEmpty() && reach.complete())
        return {};
    const QString joiner = QStringLiteral(", ");
    QString text = reach.now.isEmpty()
                       ? QString()
                       : QStringLiteral(" on ") + reach.now.join(joiner) + QLatin1Char(';');
    if (reach.complete())
        return text + (reach.now.isEmpty() ? QStringLiteral(" every charting database had it")
                                           : QStringLiteral(" every charting database has it now"));
    return text + QStringLiteral(" not on ") + reach.missing.join(joiner) +
           QStringLiteral(", still pending");
}

} // namespace

QString ApprovalLogText(const CorporateAction& action, const ApprovalReach& reach) {
    return DecisionText(action, true) + Reach(reach);
}

QString ApprovalAuditText(const CorporateAction& action, const ApprovalReach& reach) {
    return DecisionText(action, true) + kForChartingData + Reach(reach);
}

QString PendingLine(const CorporateAction& action, const QStringList& missing) {
    return action.Symbol + QStringLiteral(" (") + action.action() + QStringLiteral("): not on ") +
           missing.join(QStringLiteral(", "));
}

QString PendingApprovalsText(const QStringList& lines) {
    return QStringLiteral("These actions did not reach every charting database and stay "
                          "pending:\r\n") +
           lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nApprove them again once those databases can be reached: only "
                          "they will be updated.");
}

namespace {

// Accepts labels of 1 to 63 letters, digits and inner hyphens, joined by dots, up to 253
// characters in all. An empty host, an underscore or a backslash with an instance name fails.
bool IsHostName(const QString& host) {
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}"
        "[A-Za-z0-9])?)*$"));
    return host.size() <= 253 && name.match(host).hasMatch();
}

bool IsCatalogName(const QString& catalog) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return name.match(catalog).hasMatch();
}

// Doubling inner quotes keeps them part of the value: a"b becomes "a""b".
QString Quoted(QString value) {
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

// Reads host[,port][/catalog], cutting the catalog off first and the port second.
// "chart1,1444/Prices" gives host chart1, port 1444 and catalog Prices. Without a comma the port
// keeps the default of ChartingHost; a slash or comma with nothing after it makes the whole entry
// invalid.
std::optional<ChartingHost> ParseChartingHost(const QString& element) {
    ChartingHost parsed;
    QString rest = element.trimmed();
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        parsed.catalog = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
        if (!IsCatalogName(parsed.catalog))
            return std::nullopt;
    }
    if (const qsizetype comma = rest.indexOf(QLatin1Char(',')); comma >= 0) {
        const QString port = rest.mid(comma + 1).trimmed();
        rest = rest.left(comma).trimmed();
        // Five digits at most keep toInt from overflowing; values such as 0 or 70000 pass here and
        // fail the range check below.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(port).hasMatch())
            return std::nullopt;
        parsed.port = port.toInt();
        if (parsed.port < 1 || parsed.port > 65535)
            return std::nullopt;
    }
    if (!IsHostName(rest))
        return std::nullopt;
    parsed.host = rest;
    return parsed;
}

QString ChartingConnectionString(const ChartingHost& host, const QString& catalog,
                                 const QString& user, const QString& password) {
    // A catalog named in the host entry wins over the general one.
    const QString database = host.catalog.isEmpty() ? catalog : host.catalog;
    // Each variable value is quoted, so a semicolon in a password, for instance, does not end the
    // value and start another keyword. DBMSSOCN selects TCP/IP, where the port follows the host
    // after a comma.
    return QStringLiteral("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=") +
           Quoted(host.host + QLatin1Char(',') + QString::number(host.port)) +
           QStringLiteral(";Initial Catalog=") + Quoted(database) + QStringLiteral(";User Id=") +
           Quoted(user) + QStringLiteral(";Password=") + Quoted(password) + QLatin1Char(';');
}

} // namespace qb
