/*
 * Translates between server display names, three-letter codes and setting keys by exact,
 * case-sensitive look-up. The two steps chain: "Executor" gives "EXL", which gives "SRV_Ip_Order".
 * An unknown name or code gives an empty string.
 */
#include "qb/ServerHosts.h"

#include <QHash>

namespace qb {

QString ServerCodeKey(const QString& code) {
    static const QHash<QString, QString> keys = {
        {QStringLiteral("EXL"), QStringLiteral("SRV_Ip_Order")},
        {QStringLiteral("QSL"), QStringLiteral("SRV_Ip_Quote")},
        {QStringLiteral("PML"), QStringLiteral("SRV_Ip_PositionManager")},
        {QStringLiteral("CHL"), QStringLiteral("SRV_Ip_Chart")},
        {QStringLiteral("FYL"), QStringLiteral("SRV_Ip_FYIHistory")},
        {QStringLiteral("RNL"), QStringLiteral("SRV_Ip_RandF")},
    };
    return keys.value(code);
}

// Accepts QSR as well, although ServerCodeKey has a key for QSL alone; the executor codes EXL and
// EXR differ in the same way.
bool IsQuoteServerCode(const QString& code) {
    return code == QLatin1String("QSL") || code == QLatin1String("QSR");
}

bool IsExecutorCode(const QString& code) {
    return code == QLatin1String("EXL") || code == QLatin1String("EXR");
}

QString ServerEntryCode(const QString& displayName) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("Quote Server"), QStringLiteral("QSL")},
        {QStringLiteral("Chart Server"), QStringLiteral("CHL")},
        {QStringLiteral("Executor"), QStringLiteral("EXL")},
        {QStringLiteral("FYI Server"), QStringLiteral("FYL")},
    };
    return codes.value(displayName);
}

} // namespace qb
