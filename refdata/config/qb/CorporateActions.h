#pragma once
// Corporate actions as the corporate-actions window loads them, and the
// Charting hosts it applies them to.
#include <QString>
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
