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
struct ConfigurationRead {
    Outcome<QList<ConfigKeyDefault>> catalogue = Outcome<QList<ConfigKeyDefault>>::Done();
    Outcome<TraderKeys> trader = Outcome<TraderKeys>::Done();
    // Both custom lists in one call: the misc keys (empty: not read) first.
    Outcome<CustomKeys> custom = Outcome<CustomKeys>::Done();
};
Outcome<ConfigurationRead> ReadConfiguration(const Access& access, const QString& trader,
                                             const QString& miscKeys, const QString& otherKeys);

struct ConfigurationSave {
    QString trader;
    std::optional<bool> allowRemote;       // when its row is marked
    QList<QPair<QString, QString>> values; // the marked keys with their values, in order
    QString changes;                       // the keys' audit lines; empty: none
};
// The flag with its record, then the keys with theirs, each in a
// transaction of its own.
Outcome<Nothing> SaveConfiguration(const Access& access, const ConfigurationSave& save);
// A key added to or deleted from the catalogue, with its record.
Outcome<Nothing> AddCatalogueKey(const Access& access, const QString& key);
Outcome<Nothing> DeleteCatalogueKey(const Access& access, const QString& key);

// ------------------------------------------------------------ servers

Outcome<QList<ServerConfigValue>> ReadServerConfig(const Access& access, const QString& trader);
Outcome<QString> ReadCommonServerAddress(const Access& access, const QString& key);

struct ServerSetting {
    QString key;
    QString ip;
    QString port;
    QString ssl; // "1" or "0"
    QString auditDetails;
};
struct ServerSave {
    int saved = 0; // the settings written, in order, before a failure
    std::optional<DbFailure> failure;
};
// Each setting's three keys and its record in a transaction of its own; the
// first failure ends the save.
Outcome<ServerSave> SaveServerSettings(const Access& access, const QString& trader,
                                       const QList<ServerSetting>& settings);

// ------------------------------------------------------------ markets

struct MarketsRead {
    Outcome<QList<MarketRow>> markets = Outcome<QList<MarketRow>>::Done();
    Outcome<std::optional<QString>> perm = Outcome<std::optional<QString>>::Done();
    Outcome<std::optional<QString>> classType = Outcome<std::optional<QString>>::Done();
};
Outcome<MarketsRead> ReadMarkets(const Access& access, const QString& trader);
// The MarketPerm value with its record.
Outcome<Nothing> SaveMarketPerm(const Access& access, const QString& trader, const QString& value,
                                const QString& auditDetails);
// The classification (empty: removed) with its record when the procedure
// took it; its return value.
Outcome<int32_t> SaveMarketClass(const Access& access, const QString& trader,
                                 const QString& classType);

// ------------------------------------------------------------ executing brokers and RUXA

Outcome<QList<DoneTradeRecord>> ReadDoneTradeRecords(const Access& access, const QString& trader);
Outcome<Nothing> WriteDoneTradeRecord(const Access& access, const DoneTradeRecord& record,
                                      const QString& action);
Outcome<std::optional<RuxaSettings>> ReadRuxaSettings(const Access& access,
                                                      const QString& brokerId);
Outcome<Nothing> WriteRuxaSettings(const Access& access, const QString& brokerId,
                                   const RuxaSettings& values);

} // namespace qb::connectivity
