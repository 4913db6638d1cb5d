#pragma once
// Corporate actions as the corporate-actions window loads them, and the
// Charting hosts it applies them to.
#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

struct CorporateAction {
    QString ID;
    QString EventType;
    QString Symbol;
    QString NewSymbol;
    QString Factor;
    QString EffectiveDate;
    QString Exchange;
    QString NewExchange;
    QString Error;

    bool isSymbolChange() const;
    bool isSplit() const;
    // "New Symbol: ..." or "Split Factor: ..."; empty for any other event code.
    QString action() const;
};

// The text logged and audited for a decided action ("Symbol changed from A
// to B", "Stock split rejected for A by factor 2", ...); empty for other codes.
QString DecisionText(const CorporateAction& action, bool approved);

// Where one approval left an action, by the Charting databases the host
// list names: those that had it before this run, those given it now, and
// those still without it.
struct ApprovalReach {
    QStringList before;
    QStringList now;
    QStringList missing;
    bool complete() const { return missing.isEmpty(); }
};
// The log line of an approved action: its decision text alone when this run
// gave it to every listed database; otherwise the decision text with where
// it went now and where it is still missing (then it stays pending).
QString ApprovalLogText(const CorporateAction& action, const ApprovalReach& reach);
// The audit details: as the log line, " for charting data" after the
// decision text.
QString ApprovalAuditText(const CorporateAction& action, const ApprovalReach& reach);
// The box after an approval that left actions pending; each line names an
// action and the databases still without it.
QString PendingLine(const CorporateAction& action, const QStringList& missing);
QString PendingApprovalsText(const QStringList& lines);

// One element of the Charting host list: host[,port][/catalog].
struct ChartingHost {
    QString host;
    int port = 1433;
    QString catalog; // empty: the shared Charting catalog
};

// The element's parts, or nothing when the host is not a plain host name or
// address, the port not a number from 1 to 65535 or the catalog not a plain
// database name. Blanks around the element and its parts are ignored.
std::optional<ChartingHost> ParseChartingHost(const QString& element);

// The connection text of one Charting database, every value quoted.
QString ChartingConnectionString(const ChartingHost& host, const QString& catalog,
                                 const QString& user, const QString& password);

} // namespace qb
