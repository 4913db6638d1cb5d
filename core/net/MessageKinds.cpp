/*
 * Turns trades, text messages, server changes and buying power into message texts, refusing fields
 * that would break the format. The Check functions lead to CheckMessageFields, which reports the
 * first bad field as a FieldRefusal; RefusedOr then either passes that refusal on or runs the
 * builder. The envelope functions' own throwing checks thus act as a second barrier. Execution
 * reports are joined here directly, without an envelope.
 */
#include "qb/MessageKinds.h"

#include "qb/Ansi.h"
#include "qb/Envelopes.h"

namespace qb {

namespace {

// Covers U+0000 to U+001F, delete, and U+0080 to U+009F. Carriage return and line feed are among
// them, so a field cannot break the line end of an execution report.
bool isControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Returns the first reason to refuse the field, or an empty text when it may be sent. Characters
// are tried in order, so "a@|" is refused for its "@".
QString refusalText(const MessageField& field) {
    const QString the = QStringLiteral("The ") + field.name + QStringLiteral(" cannot contain ");
    // Blank counts as empty for a recipient, though the value itself is not trimmed. Other fields
    // may be empty.
    if (field.rule == FieldRule::Recipient && field.value.trimmed().isEmpty())
        return QStringLiteral("The ") + field.name + QStringLiteral(" cannot be empty.");
    for (QChar c : field.value) {
        if (c == u'|')
            return the + QStringLiteral("\"|\": it separates the fields of a message.");
        if (c == u'@')
            return the + QStringLiteral("\"@\": it ends a message.");
        // Only ids are barred from "%"; a message text such as "up 5%" passes.
        if (c == u'%' && field.rule == FieldRule::Recipient)
            return the + QStringLiteral("\"%\": it marks the kind of a message.");
        if (isControl(c))
            return the + QStringLiteral("a control character (code %1).").arg(c.unicode());
    }
    // Runs last, so a separator or control character gets its own wording rather than this one.
    if (const QString outside = FirstCharacterOutsideAnsi(field.value); !outside.isEmpty())
        return QStringLiteral("The ") + field.name +
               QStringLiteral(" cannot be sent: the character \"") + outside +
               QStringLiteral("\" is not in the character set the front ends read. Remove it or "
                              "write it another way.");
    return {};
}

// build runs only when there is no refusal. Callers therefore hand over a lambda instead of a
// finished text: an envelope built first could throw on the very field being refused.
template <class T>
Outcome<T> RefusedOr(const std::optional<FieldRefusal<NoField>>& refusal, auto build) {
    if (refusal)
        return Outcome<T>::Refused(*refusal);
    return Outcome<T>::Done(build());
}

// Does no checking itself and relies on CheckTradeFields having passed; a "|" in a value would
// shift the fields after it.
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
    // The away form carries an extra empty field after the liquidity. With rptid 7 it ends
    // "||300|Y|x|M|7|@", where the manual form ends "|300|Y|", the kind, then "|M|7|@".
    if (away)
        fields << QString();
    fields << QStringLiteral("300") << QStringLiteral("Y") << (away ? QStringLiteral("x") : t.kind)
           << QStringLiteral("M") << QString::number(t.rptid);
    return fields.join(QLatin1Char('|')) + QStringLiteral("|@\r\n");
}

} // namespace

std::optional<FieldRefusal<NoField>> CheckMessageFields(const QList<MessageField>& fields) {
    for (const MessageField& field : fields)
        if (const QString text = refusalText(field); !text.isEmpty())
            return FieldRefusal<NoField>(text, vbExclamation);
    return std::nullopt;
}

std::optional<FieldRefusal<NoField>> CheckRecipients(const QStringList& ids) {
    QList<MessageField> fields;
    // The id goes into the field name so that the refusal shows which recipient was bad. An empty
    // list yields no fields and passes.
    for (const QString& id : ids)
        fields.append({QStringLiteral("recipient id ") + id, id, FieldRule::Recipient});
    return CheckMessageFields(fields);
}

// ---------------------------------------------------------------- trades

std::optional<FieldRefusal<NoField>> CheckTradeFields(const TradeReport& t, bool away) {
    // away changes just the label of mmid in a refusal. rptid needs no check, being written as a
    // number.
    return CheckMessageFields({{QStringLiteral("trader id"), t.trader, FieldRule::Recipient},
                               {QStringLiteral("symbol"), t.symbol},
                               {QStringLiteral("quantity"), t.quantity},
                               {QStringLiteral("side"), t.side},
                               {QStringLiteral("price"), t.price},
                               {QStringLiteral("market"), t.market},
                               {away ? QStringLiteral("broker") : QStringLiteral("MMID"), t.mmid},
                               {QStringLiteral("liquidity"), t.liquidity},
                               {QStringLiteral("kind"), t.kind}});
}

Outcome<QString> ManualExecutionReport(const TradeReport& trade) {
    return RefusedOr<QString>(CheckTradeFields(trade),
                              [&] { return executionReport(trade, false); });
}

Outcome<QString> AwayExecutionReport(const TradeReport& trade) {
    return RefusedOr<QString>(CheckTradeFields(trade, true),
                              [&] { return executionReport(trade, true); });
}

Outcome<QString> AddTradeNotice(const TradeReport& t) {
    return RefusedOr<QString>(CheckTradeFields(t), [&] {
        // Side comes before quantity here, the reverse of the execution report.
        const QString body =
            QStringList{
                QStringLiteral("%AT"), t.symbol, t.side, t.quantity, t.price, t.market, t.mmid}
                .join(QLatin1Char('|'));
        return PerRecipientEnvelope({t.trader}, body);
    });
}

// ---------------------------------------------------------------- messages

std::optional<FieldRefusal<NoField>> CheckMessageText(const QString& text) {
    return CheckMessageFields({{QStringLiteral("message"), text}});
}

namespace {
std::optional<FieldRefusal<NoField>> checkTextMessage(const QStringList& ids, const QString& text) {
    if (auto refusal = CheckRecipients(ids))
        return refusal;
    return CheckMessageText(text);
}
} // namespace

Outcome<AdminTexts> AdminTextMessage(const QStringList& ids, const QString& text) {
    return RefusedOr<AdminTexts>(checkTextMessage(ids, text), [&] {
        // The text is an argument of the update but part of the body in the admin text: id A and
        // text hi give "A@|SM@hi@|" and "A|%SM|hi@".
        return AdminTexts{UpdateBroadcastEnvelope(ids, QStringLiteral("SM"), {text}),
                          RecipientListEnvelope(ids, QStringLiteral("%SM|") + text)};
    });
}

Outcome<QString> RecipientTextMessage(const QStringList& ids, const QString& text) {
    return RefusedOr<QString>(checkTextMessage(ids, text), [&] {
        return RecipientListEnvelope(ids, QStringLiteral("%SM|") + text);
    });
}

// The codes carry their own "|", so the address is appended directly: "%QC|" and host1 give
// "%QC|host1".
QString ServerChangeCode(ServerKind kind) {
    switch (kind) {
    case ServerKind::QuoteServer:
        return QStringLiteral("%QC|");
    case ServerKind::Executor:
        return QStringLiteral("%XC|");
    case ServerKind::ChartServer:
        return QStringLiteral("%CC|");
    case ServerKind::None:
        break;
    }
    return {};
}

std::optional<FieldRefusal<NoField>> CheckServerAddress(const QString& address) {
    return CheckMessageFields({{QStringLiteral("server address"), address}});
}

Outcome<ServerChangeTexts> ServerChangeMessage(const QStringList& ids, ServerKind kind,
                                               const QString& address) {
    std::optional<FieldRefusal<NoField>> refusal = CheckRecipients(ids);
    // The address is checked only once the ids pass, so a bad id is reported first.
    if (!refusal)
        refusal = CheckServerAddress(address);
    return RefusedOr<ServerChangeTexts>(refusal, [&] {
        const QString body = ServerChangeCode(kind) + address;
        return ServerChangeTexts{RecipientListEnvelope(ids, body), PerRecipientEnvelope(ids, body)};
    });
}

// ---------------------------------------------------------------- buying power

std::optional<FieldRefusal<NoField>> CheckBuyingPowerFields(const QString& trader,
                                                            const QString& amount) {
    return CheckMessageFields({{QStringLiteral("trader id"), trader, FieldRule::Recipient},
                               {QStringLiteral("buying power"), amount}});
}

Outcome<BuyingPowerTexts> BuyingPowerPush(const QString& trader, const QString& amount) {
    return RefusedOr<BuyingPowerTexts>(CheckBuyingPowerFields(trader, amount), [&] {
        return BuyingPowerTexts{UpdateBroadcastEnvelope({trader}, QStringLiteral("BP"), {amount}),
                                PerRecipientEnvelope({trader}, QStringLiteral("%BP|") + amount)};
    });
}

Outcome<QString> FuturesBuyingPowerPush(const QString& trader, const QString& amount) {
    // Shares the buying power checks but makes no update text: trader A and 500 give
    // "A|%FP|500|A@".
    return RefusedOr<QString>(CheckBuyingPowerFields(trader, amount), [&] {
        return PerRecipientEnvelope({trader}, QStringLiteral("%FP|") + amount);
    });
}

} // namespace qb
