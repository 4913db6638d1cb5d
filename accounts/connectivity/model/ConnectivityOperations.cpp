#include "qb/ConnectivityOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/SectionReads.h"
#include "qb/VbRuntime.h"

namespace qb::connectivity {

namespace {

// `writes` and the record that names them, together or not at all.
void WriteWithRecord(ado::Connection& cn, const Access& access, int32_t code,
                     const QString& details, const std::function<void()>& writes) {
    Transaction transaction(cn);
    writes();
    InsertAudit(cn, access, code, details);
    transaction.commit();
}

} // namespace

Outcome<ConfigurationRead> ReadConfiguration(const Access& access, const QString& trader,
                                             const QString& miscKeys, const QString& otherKeys) {
    // The four reads in one round trip; each keeps its own failure.
    DbBatches reads(access);
    ado::Connection& cn = reads.connection(Db::Backup);
    ado::Batch& batch = reads.on(Db::Backup);
    const QString both = miscKeys.isEmpty() ? otherKeys : miscKeys + QLatin1Char(',') + otherKeys;
    const auto catalogue = LoadConfigKeys(batch);
    const auto remote = AllowsRemote(batch, trader);
    const auto stored = LoadTraderConfigKeys(batch, trader);
    const auto custom = LoadCustomKeys(batch, cn, trader, both);
    reads.run();
    ConfigurationRead read;
    read.catalogue = Taken(catalogue, cn);
    read.trader = Taken(ado::Deferred<TraderKeys>([&] {
                            return TraderKeys{remote.get(), stored.get()};
                        }),
                        cn);
    read.custom =
        Taken(ado::Deferred<CustomKeys>([&] {
                  // Told apart by name: the server need not answer in the asked order.
                  const QStringList miscNames = miscKeys.split(QLatin1Char(','));
                  CustomKeys keys;
                  for (const ConfigValue& value : custom.get())
                      (!miscKeys.isEmpty() && miscNames.contains(value.key, Qt::CaseInsensitive)
                           ? keys.misc
                           : keys.other)
                          .append(value);
                  return keys;
              }),
              cn);
    return Outcome<ConfigurationRead>::Done(std::move(read));
}

Outcome<Nothing> SaveConfiguration(const Access& access, const ConfigurationSave& save) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        if (save.allowRemote) {
            const bool on = *save.allowRemote;
            WriteWithRecord(cn, access, AuditTraderConfig,
                            save.trader +
                                QStringLiteral(" had the following configuration change made: ") +
                                kCrLf +
                                (on ? QStringLiteral("Allow Remote is On")
                                    : QStringLiteral("Allow Remote is Off")) +
                                kCrLf,
                            [&] { UpdateAllowRemote(cn, save.trader, on); });
        }
        // The keys and their one audit record are written together or not at all.
        Transaction transaction(cn);
        for (const auto& [key, value] : save.values)
            UpdateConfigValue(cn, save.trader, key, value);
        if (!save.changes.isEmpty())
            InsertAudit(cn, access, AuditTraderChange,
                        save.trader +
                            QStringLiteral(" had the following configuration changes made : ") +
                            save.changes);
        transaction.commit();
    });
}

Outcome<Nothing> AddCatalogueKey(const Access& access, const QString& key) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WriteWithRecord(cn, access, AuditTraderConfig,
                        QStringLiteral("The following config key was added: ") + key,
                        [&] { AddConfigKey(cn, key, access.adminUser); });
    });
}

Outcome<Nothing> DeleteCatalogueKey(const Access& access, const QString& key) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WriteWithRecord(cn, access, AuditTraderConfig,
                        QStringLiteral("The following config key was deleted: ") + key,
                        [&] { DeleteConfigKey(cn, key); });
    });
}

Outcome<QList<ServerConfigValue>> ReadServerConfig(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return LoadUserServerConfig(cn, trader); });
}

Outcome<QString> ReadCommonServerAddress(const Access& access, const QString& key) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return CommonServerAddress(cn, key); });
}

Outcome<ServerSave> SaveServerSettings(const Access& access, const QString& trader,
                                       const QList<ServerSetting>& settings) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        ServerSave save;
        for (const ServerSetting& setting : settings) {
            const Outcome<Nothing> written = ReadOn(cn, [&](ado::Connection& on) {
                WriteWithRecord(on, access, AuditServerSettings, setting.auditDetails, [&] {
                    SetConfigValue(on, trader, QStringLiteral("SRV_Ip_") + setting.key, setting.ip);
                    SetConfigValue(on, trader, QStringLiteral("SRV_Port_") + setting.key,
                                   setting.port);
                    SetConfigValue(on, trader, QStringLiteral("SRV_SSL_") + setting.key,
                                   setting.ssl);
                });
            });
            if (written.isFailed()) {
                save.failure = written.failure();
                break;
            }
            ++save.saved;
        }
        return save;
    });
}

Outcome<MarketsRead> ReadMarkets(const Access& access, const QString& trader) {
    // The list and the class come from the current database, the
    // permissions from the backup copy, all sent at once; each keeps its
    // own failure.
    DbBatches reads(access);
    ado::Connection& current = reads.connection(Db::Current);
    const auto markets = LoadMarketList(reads.on(Db::Current));
    const auto classType = LoadMarketClass(reads.on(Db::Current), trader);
    ado::Connection& backup = reads.connection(Db::Backup);
    const auto perm = LoadMarketPerm(reads.on(Db::Backup), trader);
    reads.run();
    MarketsRead read;
    read.markets = Taken(markets, current);
    read.classType = Taken(classType, current);
    read.perm = Taken(perm, backup);
    return Outcome<MarketsRead>::Done(std::move(read));
}

Outcome<Nothing> SaveMarketPerm(const Access& access, const QString& trader, const QString& value,
                                const QString& auditDetails) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WriteWithRecord(cn, access, AuditTraderChange, auditDetails,
                        [&] { SetConfigValue(cn, trader, QStringLiteral("MarketPerm"), value); });
    });
}

Outcome<int32_t> SaveMarketClass(const Access& access, const QString& trader,
                                 const QString& classType) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        const int32_t result = InsertTraderMarketClass(cn, trader, classType);
        if (result != 0) {
            transaction.rollback();
            return result;
        }
        InsertAudit(cn, access, AuditTraderConfig,
                    classType.isEmpty()
                        ? trader + QStringLiteral(" had all trader classification removed")
                        : trader + QStringLiteral(" had classification set to ") + classType);
        transaction.commit();
        return result;
    });
}

Outcome<QList<DoneTradeRecord>> ReadDoneTradeRecords(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return LoadDoneTradeRecords(cn, trader); });
}

Outcome<Nothing> WriteDoneTradeRecord(const Access& access, const DoneTradeRecord& record,
                                      const QString& action) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { MaintainDoneTradeRecord(cn, record, action); });
}

Outcome<std::optional<RuxaSettings>> ReadRuxaSettings(const Access& access,
                                                      const QString& brokerId) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return ReadRUXAUserConfig(cn, brokerId); });
}

Outcome<Nothing> WriteRuxaSettings(const Access& access, const QString& brokerId,
                                   const RuxaSettings& values) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { WriteRUXAUserConfig(cn, brokerId, values); });
}

} // namespace qb::connectivity
