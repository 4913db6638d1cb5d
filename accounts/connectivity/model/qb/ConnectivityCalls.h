#pragma once
// The database calls of the configuration and connectivity sections: the
// trader's configuration keys, servers, markets, executing-broker records and
// RUXA settings.
#include "qb/DoneTradeRecord.h"

#include "ado/Ado.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace qb::connectivity {

// ------------------------------------------------------------ configuration keys

struct ConfigKeyDefault {
    QString key; // trimmed
    bool onByDefault = false;
};
// The section's reads, queued on a batch of `cn` (its load sends them together).
// usp_UAD_Get_ConfigKeys: the catalogue of keys with their defaults.
ado::Deferred<QList<ConfigKeyDefault>> LoadConfigKeys(ado::Batch& batch);
// UAD_GetAllowRemote: true when the trader may log in remotely.
ado::Deferred<bool> AllowsRemote(ado::Batch& batch, const QString& trader);

struct ConfigValue {
    QString key;
    std::optional<QString> value; // none for Null
};
// usp_UAD_Get_ConfigKeysByTrader: the trader's stored keys, as stored.
ado::Deferred<QList<ConfigValue>> LoadTraderConfigKeys(ado::Batch& batch, const QString& trader);
// UA_GetCustomKeys: the trader's values of the keys listed (joined by ","),
// keys and values trimmed; a value none for a key without one.
ado::Deferred<QList<ConfigValue>> LoadCustomKeys(ado::Batch& batch, const ado::Connection& cn,
                                                 const QString& trader, const QString& keys);

// usp_UAD_UPDConfigKeys: adds a key to the catalogue.
void AddConfigKey(ado::Connection& cn, const QString& key, const QString& admin);
// usp_UAD_DelConfigKeys: removes a key from the catalogue.
void DeleteConfigKey(ado::Connection& cn, const QString& key);
// UAD_UpdateAllowRemote.
void UpdateAllowRemote(ado::Connection& cn, const QString& trader, bool allowed);
// usp_ConfigUpdate: one of the trader's keys.
void UpdateConfigValue(ado::Connection& cn, const QString& trader, const QString& key,
                       const QString& value);
// usp_ConfigUpdate as a call with the values' own types (the server and
// market settings).
void SetConfigValue(ado::Connection& cn, const QString& trader, const QString& key,
                    const QString& value);

// ------------------------------------------------------------ servers

struct ServerConfigValue {
    QString key;   // trimmed, as "SRV_Ip_<server>"
    QString value; // trimmed; empty for Null
};
// UAD_GetUserServerConfig: the trader's server keys.
QList<ServerConfigValue> LoadUserServerConfig(ado::Connection& cn, const QString& trader);
// UAD_GetCommonIPAddr: the common address of a server key (SRV_IP_<key>),
// trimmed; empty for none.
QString CommonServerAddress(ado::Connection& cn, const QString& key);

// ------------------------------------------------------------ markets

struct MarketRow {
    QString description; // trimmed
    QString market;
};
// usp_MarketPermSelect: the markets a trader can be permissioned for.
ado::Deferred<QList<MarketRow>> LoadMarketList(ado::Batch& batch);
// UAD_GetMarketPerm: the trader's MarketPerm value, trimmed; none when he has none.
ado::Deferred<std::optional<QString>> LoadMarketPerm(ado::Batch& batch, const QString& trader);
// UA_SelMarketClass: the trader's classification, trimmed; none when he has none.
ado::Deferred<std::optional<QString>> LoadMarketClass(ado::Batch& batch, const QString& trader);
// UAD_InsertTraderMarketClass's return value: 0 written (an empty class removes it).
int32_t InsertTraderMarketClass(ado::Connection& cn, const QString& trader,
                                const QString& classType);

// ------------------------------------------------------------ executing brokers

// ua_GetDonetradeAcctInfo_v2: the trader's records, texts trimmed, the
// acronyms cut to their widths.
QList<DoneTradeRecord> LoadDoneTradeRecords(ado::Connection& cn, const QString& trader);
// UA_MntDoneTradeAcctInfo_v2 with "A" (adds), "U" (changes) or "D" (deletes).
void MaintainDoneTradeRecord(ado::Connection& cn, const DoneTradeRecord& record,
                             const QString& action);

// ------------------------------------------------------------ RUXA

// The RUXA boxes, in their order, as a refusal names the blank one.
enum class RuxaField {
    BrokerId = 1,
    Executor,
    QuoteServer,
    MaxShares,
    ExemptShortSale,
    BpOverride
};
struct RuxaSettings {
    using Field = RuxaField;
    QString executor;
    QString quoteServer;
    QString maxShares;
    QString exempt;
    QString bpOverride;
};
// UA_GetRUXAUserConfig: the stored settings (each as stored, with its port);
// none when the broker id has none. A Null column raises.
std::optional<RuxaSettings> ReadRUXAUserConfig(ado::Connection& cn, const QString& brokerId);
// UA_CreateModifyRUXAUser: creates or replaces the settings; the stored user
// rights stay.
void WriteRUXAUserConfig(ado::Connection& cn, const QString& brokerId, const RuxaSettings& values);

} // namespace qb::connectivity
