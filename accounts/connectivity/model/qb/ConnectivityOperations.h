#pragma once
// The operations of the configuration and connectivity sections: what they
// read when they load and what their buttons and savers write.
#include "qb/Access.h"
#include "qb/ConnectivityCalls.h"

#include <QList>
#include <QString>
#include <optional>

namespace qb::connectivity {

// ------------------------------------------------------------ configuration keys

struct TraderKeys {
    bool allowRemote = false;
    QList<ConfigValue> stored;
};
struct CustomKeys {
    QList<ConfigValue> misc;  // the keys of the misc list, when asked for
    QList<ConfigValue> other; // the keys of the other list
};
enum class ConfigurationPart { Catalogue = 1, Trader, Custom };
struct ConfigurationRead {
    using Part = ConfigurationPart;
    QList<ConfigKeyDefault> catalogue;
    TraderKeys trader;
    // Both custom lists in one call: the misc keys (empty: not read) first.
    CustomKeys custom;
};
// Each part read on its own: one that failed is a failed part.
Outcome<ConfigurationRead> ReadConfiguration(const Access& access, const QString& trader,
                                             const QString& miscKeys, const QString& otherKeys);

struct ConfigurationSave {
    QString trader;
    std::optional<bool> allowRemote;       // when its row is marked
    QList<QPair<QString, bool>> switches;  // the marked keys turned on or off, in order
    QList<QPair<QString, QString>> values; // the marked keys of the other list, in order
};
// The flag with its record, then the keys with their one record, each in a
// transaction of its own.
Outcome<Nothing> SaveConfiguration(const Access& access, const ConfigurationSave& save);
// A key added to or deleted from the catalogue, with its record.
Outcome<Nothing> AddCatalogueKey(const Access& access, const QString& key);
Outcome<Nothing> DeleteCatalogueKey(const Access& access, const QString& key);

// ------------------------------------------------------------ servers

Outcome<QList<ServerConfigValue>> ReadServerConfig(const Access& access, const QString& trader);
Outcome<QString> ReadCommonServerAddress(const Access& access, const QString& key);

// A server's setting as the list shows it.
struct ServerSetting {
    QString key;
    QString name;
    QString ip;
    QString port;
    QString ssl; // "Yes" (blanks around it aside) on, else off
};
enum class ServerSavePart { Setting = 1 };
struct ServerSave {
    using Part = ServerSavePart;
    int saved = 0; // the settings written, in order, before a failure
};
// Each setting's three keys and its record in a transaction of its own; the
// first failure ends the save, the failed part of the setting after the
// `saved` ones.
Outcome<ServerSave> SaveServerSettings(const Access& access, const QString& trader,
                                       const QList<ServerSetting>& settings);

// ------------------------------------------------------------ markets

enum class MarketsPart { Markets = 1, Perm, ClassType };
struct MarketsRead {
    using Part = MarketsPart;
    QList<MarketRow> markets;
    std::optional<QString> perm;
    std::optional<QString> classType;
};
// The parts read together; one that failed is a failed part.
Outcome<MarketsRead> ReadMarkets(const Access& access, const QString& trader);
// The MarketPerm value with its record of the value it replaces.
Outcome<Nothing> SaveMarketPerm(const Access& access, const QString& trader, const QString& before,
                                const QString& value);
// The classification (empty: removed) with its record; refused when the
// procedure does not take it.
Outcome<Nothing> SaveMarketClass(const Access& access, const QString& trader,
                                 const QString& classType);

// ------------------------------------------------------------ executing brokers and RUXA

Outcome<QList<DoneTradeRecord>> ReadDoneTradeRecords(const Access& access, const QString& trader);
Outcome<Nothing> WriteDoneTradeRecord(const Access& access, const DoneTradeRecord& record,
                                      const QString& action);
Outcome<std::optional<RuxaSettings>> ReadRuxaSettings(const Access& access,
                                                      const QString& brokerId);
// The six RUXA boxes as typed, in their order: broker id, executor, quote
// server, max shares, exempt short sale, BP override.
struct RuxaEdits {
    QString brokerId; // the broker the settings are written for
    QStringList boxes;
    RuxaSettings stored; // as read when the boxes were filled
};
// Refused at the first box blank after trimming; else the values written,
// trimmed, a host equal to the stored one's keeping its port.
Outcome<RuxaSettings> WriteRuxaSettings(const Access& access, const RuxaEdits& edits);
// The host to send: a host equal to the stored value's host keeps the stored
// port; any other host is sent as typed.
QString WithStoredPort(const QString& host, const QString& stored);

} // namespace qb::connectivity
