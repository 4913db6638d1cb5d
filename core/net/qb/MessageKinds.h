#pragma once
// Every message the console sends, one builder per kind, from typed fields.
// Each builder checks every field against what the message's format
// reserves before it builds anything: the field separator "|", the
// terminator "@", "%" where it marks a kind (in a recipient's place),
// every control character (NUL, CR, LF, TAB, ...) and a character outside
// the code page the receivers read. A field that holds one is refused with
// a box naming it; a refusal is an outcome, never thrown. Windows check at
// entry, before any confirmation, write or send (CheckFields of the kind's
// builder); the builder's own check then cannot fail for the same values.
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace qb {

// What a field of a message may not hold besides the separators, the
// terminator and the control characters.
enum class FieldRule {
    Value,     // a value inside a message
    Recipient, // a trader id that addresses a message: "%" too, and never empty
};

struct MessageField {
    QString name; // as the box names it to the administrator: "symbol", "trader id"
    QString value;
    FieldRule rule = FieldRule::Value;
};

// The refusal of the first field that holds what its message reserves
// ("The symbol cannot contain "@": it ends a message."); none when all pass.
std::optional<FieldRefusal<NoField>> CheckMessageFields(const QList<MessageField>& fields);
// The recipients of one message, each as a field named "recipient id"
// (ids of a list the database or a list gave, not typed).
std::optional<FieldRefusal<NoField>> CheckRecipients(const QStringList& ids);

// ---------------------------------------------------------------- trades

// The values of a recorded trade as the messages carry them (texts as typed).
struct TradeReport {
    QString trader;
    QString symbol;
    QString quantity;
    QString side; // the manual side, or the away window's action letter
    QString price;
    QString market;
    QString mmid;
    QString liquidity;
    QString kind; // manual layout only
    int32_t rptid = 0;
};
// The fields of a trade as its messages (execution report and notice) carry
// them; an away trade's MMID is its broker.
std::optional<FieldRefusal<NoField>> CheckTradeFields(const TradeReport& trade, bool away = false);

// To the trader's executor:
// E|0|0|trader|symbol|quantity|side|price|market|mmid|liquidity|300|Y|kind|M|rptid|@ CR LF
Outcome<QString> ManualExecutionReport(const TradeReport& trade);
// The same with an empty field after the liquidity and the kind "x".
Outcome<QString> AwayExecutionReport(const TradeReport& trade);
// To the configuration servers and the admin channel:
// trader|%AT|symbol|side|quantity|price|market|mmid|trader@ (no line end).
Outcome<QString> AddTradeNotice(const TradeReport& trade);

// ---------------------------------------------------------------- messages

// An administrator's text to traders in its two forms: legacy on the update
// channel (T1@T2@|SM@Hello@|), current on the admin channel and to the
// configuration servers (T1|T2|%SM|Hello@).
struct AdminTexts {
    QString legacy;
    QString current;
};
std::optional<FieldRefusal<NoField>> CheckMessageText(const QString& text);
Outcome<AdminTexts> AdminTextMessage(const QStringList& ids, const QString& text);
// The current form alone (a host's users, the report's traders).
Outcome<QString> RecipientTextMessage(const QStringList& ids, const QString& text);

// A server change on the fly: T1|T2|%QC|ADDR@ on the admin channel and
// T1|%QC|ADDR|T1@T2|%QC|ADDR|T2@ to the configuration servers.
enum class ServerKind { None, QuoteServer, Executor, ChartServer };
QString ServerChangeCode(ServerKind kind); // "%QC|", "%XC|", "%CC|"; empty for None
struct ServerChangeTexts {
    QString admin;
    QString config;
};
std::optional<FieldRefusal<NoField>> CheckServerAddress(const QString& address);
Outcome<ServerChangeTexts> ServerChangeMessage(const QStringList& ids, ServerKind kind,
                                               const QString& address);

// ---------------------------------------------------------------- buying power

// A trader's new buying power: T@|BP@A@| on the update channel and
// T|%BP|A|T@ on the admin channel and to the configuration servers.
struct BuyingPowerTexts {
    QString update;
    QString admin;
};
std::optional<FieldRefusal<NoField>> CheckBuyingPowerFields(const QString& trader,
                                                            const QString& amount);
Outcome<BuyingPowerTexts> BuyingPowerPush(const QString& trader, const QString& amount);
// A futures buying power to the configuration servers: T|%FP|A|T@.
Outcome<QString> FuturesBuyingPowerPush(const QString& trader, const QString& amount);

} // namespace qb
