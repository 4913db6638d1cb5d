/*
 * Translates the market and solicited choices into the values the queries take.
 */
#include "qb/ListValues.h"

namespace qb {

QString ListMarket(const ReportCriteria& c, bool awayTrades) {
    if (awayTrades)
        return QStringLiteral("AWAY");
    QString market = c.cboMarkets.isEmpty() || c.cboMarkets == QLatin1String("All Markets")
                         ? QString()
                         : c.cboMarkets;
    // A matching option button wins over the combo box: optNYSE gives NYSE whatever cboMarkets
    // holds.
    for (const char* option : {"SOES", "SNET", "ISLD", "NONE", "NYSE"})
        if (c.marketOption == QLatin1String("opt") + QLatin1String(option))
            market = QLatin1String(option);
    return market;
}

// The answer says whether the order was unsolicited, hence Y for "Unsolicited". Other texts pass
// through unchanged.
QVariant SolicitedValue(const QString& choice) {
    if (choice.isEmpty())
        return {};
    if (choice == QLatin1String("Unsolicited"))
        return QStringLiteral("Y");
    if (choice == QLatin1String("Solicited"))
        return QStringLiteral("N");
    return choice;
}

} // namespace qb
