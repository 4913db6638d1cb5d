#include "qb/TradeMessages.h"

#include "qb/Envelopes.h"

#include <QStringList>

namespace qb {

namespace {

QString executionReport(const TradeReport& t, bool away) {
    QStringList fields = {QStringLiteral("E"),
                          QStringLiteral("0"),
                          QStringLiteral("0"),
                          t.trader,
                          t.symbol,
                          t.quantity,
                          t.side,
                          t.price,
                          t.market,
                          t.mmid,
                          t.liquidity};
    if (away)
        fields << QString();
    fields << QStringLiteral("300") << QStringLiteral("Y") << (away ? QStringLiteral("x") : t.kind)
           << QStringLiteral("M") << QString::number(t.rptid);
    return fields.join(QLatin1Char('|')) + QStringLiteral("|@\r\n");
}

} // namespace

QString ManualExecutionReport(const TradeReport& trade) {
    return executionReport(trade, false);
}

QString AwayExecutionReport(const TradeReport& trade) {
    return executionReport(trade, true);
}

QString AddTradeNotice(const TradeReport& t) {
    const QString body =
        QStringList{QStringLiteral("%AT"), t.symbol, t.side, t.quantity, t.price, t.market, t.mmid}
            .join(QLatin1Char('|'));
    return PerRecipientEnvelope({t.trader}, body);
}

QString ActionLabel(const QString& code) {
    static const struct {
        const char* code;
        const char* label;
    } labels[] = {{"B", " (Buy)"}, {"S", " (Sell)"}, {"T", " (Short)"}, {"E", " (Short Ex)"},
                  {"C", " (BC)"},  {"F", " (BO)"},   {"G", " (SO)"},    {"H", " (SC)"}};
    for (const auto& entry : labels)
        if (code == QLatin1String(entry.code))
            return QString::fromLatin1(entry.label);
    return {};
}

} // namespace qb
