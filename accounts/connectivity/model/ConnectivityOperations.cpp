/*
 * Runs the reads and saves of the connectivity sections and reports each result as an Outcome, so
 * callers get failures as values. Single calls go through OnDatabase; reads that belong together
 * are queued on DbBatches, sent by run() and only then taken apart. Such a read can succeed in
 * part: Take files each failure under the part it belongs to and the other parts stay usable. Most
 * writes share a transaction with their audit record through WriteWithRecord. Configuration and
 * server reads use the backup database, while the saves go to the current one.
 */
#include "qb/ConnectivityOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/SectionReads.h"
#include "qb/VbRuntime.h"

namespace qb::connectivity {

namespace {

// A read of a batch into its part of a value, or its failure as that part.
template <class T, class Parts, class Part>
void Take(const ado::Deferred<T>& read, const ado::Connection& cn, T& into,
          PartFailures<Parts>& failed, Part part) {
    // A failed read leaves `into` as it was, which for the callers here is the default value of
    // that part.
    Outcome<T> taken = Taken(read, cn);
    if (taken.isFailed())
        failed.add(taken.failure(), part);
    else
        into = std::move(taken.value());
}

// `writes` and the record that names them, together or not at all.
void WriteWithRecord(ado::Connection& cn, const Access& access, int32_t code,
                     const QString& details, const std::function<void()>& writes) {
    Transaction transaction(cn);
    writes();
    // Both steps come before the commit, so an exception from either one leaves without
    // committing.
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
    // Avoids a leading comma when there are no misc keys: "A,B" and "C" give "A,B,C", while an
    // empty first list gives just "C".
    const QString both = miscKeys.isEmpty() ? otherKeys : miscKeys + QLatin1Char(',') + otherKeys;
    // These four calls only queue. Their values can be taken only after run().
    const auto catalogue = LoadConfigKeys(batch);
    const auto remote = AllowsRemote(batch, trader);
    const auto stored = LoadTraderConfigKeys(batch, trader);
    const auto custom = LoadCustomKeys(batch, cn, trader, both);
    reads.run();
    ConfigurationRead read;
    Outcome<ConfigurationRead>::Failures failed;
    Take(catalogue, cn, read.catalogue, failed, ConfigurationPart::Catalogue);
    // Two reads make up one part, so a failure of either fails the whole Trader part. The lambda
    // holds references to locals, which is sound because Take uses it before returning.
    Take(ado::Deferred<TraderKeys>([&] {
             return TraderKeys{remote.get(), stored.get()};
         }),
         cn, read.trader, failed, ConfigurationPart::Trader);
    Take(ado::Deferred<CustomKeys>([&] {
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
         cn, read.custom, failed, ConfigurationPart::Custom);
    // Done carries the failures along with the value, so the parts that were read still reach the
    // caller.
    return Outcome<ConfigurationRead>::Done(std::move(read), std::move(failed));
}

Outcome<Nothing> SaveConfiguration(const Access& access, const ConfigurationSave& save) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Tests whether a choice was made, not which one: a set false still writes the flag and
        // records Off. This write commits in its own transaction, so a later failure among the
        // keys does not undo it.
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
        QStringList changes;
        Transaction transaction(cn);
        // Switches are stored as "1" or "0" but recorded as On or Off. Key X switched on and key Y
        // set to 5 give a single record listing "X is On" and "Y is 5" on separate lines.
        for (const auto& [key, on] : save.switches) {
            UpdateConfigValue(cn, save.trader, key, on ? QStringLiteral("1") : QStringLiteral("0"));
            changes << key + QStringLiteral(" is ") +
                           (on ? QStringLiteral("On") : QStringLiteral("Off"));
        }
        for (const auto& [key, value] : save.values) {
            UpdateConfigValue(cn, save.trader, key, value);
            changes << key + QStringLiteral(" is ") + value;
        }
        // Without changes no audit record is written, and the commit closes an empty transaction.
        if (!changes.isEmpty())
            InsertAudit(cn, access, AuditTraderChange,
                        save.trader +
                            QStringLiteral(" had the following configuration changes made : ") +
                            changes.join(kCrLf));
        transaction.commit();
    });
}

Outcome<Nothing> AddCatalogueKey(const Access& access, const QString& key) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The admin's name goes to the procedure as well, which DeleteCatalogueKey does not need.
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

// Each setting has a transaction of its own, and the first failure ends the loop. With three
// settings and a failure on the second, the first stays written, saved is 1, one failure is
// reported and the third is not tried.
Outcome<ServerSave> SaveServerSettings(const Access& access, const QString& trader,
                                       const QList<ServerSetting>& settings) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        ServerSave save;
        Outcome<ServerSave>::Failures failed;
        for (const ServerSetting& setting : settings) {
            // The record shows the SSL text as it was given, not the 1 or 0 that is stored.
            const QString details = trader + QStringLiteral(" has the following settings for ") +
                                    setting.name + kCrLf + QStringLiteral("IP Address: ") +
                                    setting.ip + kCrLf + QStringLiteral("Port: ") + setting.port +
                                    kCrLf + QStringLiteral("SSL Setting: ") + setting.ssl;
            // Only "Yes" in this exact case turns SSL on, with blanks around it ignored: " Yes "
            // gives 1, "yes" and an empty text give 0.
            const QString ssl = Trim(setting.ssl) == QLatin1String("Yes") ? QStringLiteral("1")
                                                                          : QStringLiteral("0");
            // Turns a failure into an outcome for this one setting. An exception that left the
            // loop would lose the count of settings already written.
            const Outcome<Nothing> written = ReadOn(cn, [&](ado::Connection& on) {
                WriteWithRecord(on, access, AuditServerSettings, details, [&] {
                    SetConfigValue(on, trader, QStringLiteral("SRV_Ip_") + setting.key, setting.ip);
                    SetConfigValue(on, trader, QStringLiteral("SRV_Port_") + setting.key,
                                   setting.port);
                    SetConfigValue(on, trader, QStringLiteral("SRV_SSL_") + setting.key, ssl);
                });
            });
            if (written.isFailed()) {
                failed.add(written.failure(), ServerSavePart::Setting);
                break;
            }
            ++save.saved;
        }
        return Outcome<ServerSave>::Done(save, std::move(failed));
    });
}

Outcome<MarketsRead> ReadMarkets(const Access& access, const QString& trader) {
    // The list and the class come from the current database, the
    // permissions from the backup copy, all sent at once; each keeps its
    // own failure.
    DbBatches reads(access);
    // Each connection is kept at hand because Take needs the one its read ran on: two parts belong
    // to the current database and one to the backup.
    ado::Connection& current = reads.connection(Db::Current);
    const auto markets = LoadMarketList(reads.on(Db::Current));
    const auto classType = LoadMarketClass(reads.on(Db::Current), trader);
    ado::Connection& backup = reads.connection(Db::Backup);
    const auto perm = LoadMarketPerm(reads.on(Db::Backup), trader);
    reads.run();
    MarketsRead read;
    Outcome<MarketsRead>::Failures failed;
    Take(markets, current, read.markets, failed, MarketsPart::Markets);
    Take(classType, current, read.classType, failed, MarketsPart::ClassType);
    Take(perm, backup, read.perm, failed, MarketsPart::Perm);
    return Outcome<MarketsRead>::Done(std::move(read), std::move(failed));
}

// The former value goes only into the record and is not compared with what the database holds, so
// the caller must pass the text it loaded.
Outcome<Nothing> SaveMarketPerm(const Access& access, const QString& trader, const QString& before,
                                const QString& value) {
    const QString details = trader + QStringLiteral(", Markets Changed From ") + before +
                            QStringLiteral(" To ") + value;
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WriteWithRecord(cn, access, AuditTraderChange, details,
                        [&] { SetConfigValue(cn, trader, QStringLiteral("MarketPerm"), value); });
    });
}

// Does not use WriteWithRecord because a nonzero return value needs a rollback and a refusal with
// a message, where that helper would go on to record and commit. An empty class means removal and
// changes both texts.
Outcome<Nothing> SaveMarketClass(const Access& access, const QString& trader,
                                 const QString& classType) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        if (InsertTraderMarketClass(cn, trader, classType) != 0) {
            transaction.rollback();
            return Outcome<Nothing>::Refused(
                {classType.isEmpty()
                     ? QStringLiteral("Unable to remove trader classification")
                     : QStringLiteral("Unable to set trader classification to ") + classType,
                 vbOKOnly});
        }
        InsertAudit(cn, access, AuditTraderConfig,
                    classType.isEmpty()
                        ? trader + QStringLiteral(" had all trader classification removed")
                        : trader + QStringLiteral(" had classification set to ") + classType);
        transaction.commit();
        return Outcome<Nothing>::Done();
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

// Puts back a port that the edited host text no longer shows. With "srv1:9001" stored, "srv1"
// becomes "srv1:9001" and "srv2" stays "srv2". A stored text without a colon adds nothing, and a
// host typed with its own port is kept as typed. The comparison is case-sensitive and trims only
// the stored side, so pass the host trimmed.
QString WithStoredPort(const QString& host, const QString& stored) {
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0 || Trim(stored.left(colon)) != host)
        return host;
    return host + stored.mid(colon);
}

Outcome<RuxaSettings> WriteRuxaSettings(const Access& access, const RuxaEdits& edits) {
    // The order must match the boxes, since the loop below pairs them by index.
    static const struct {
        RuxaField field;
        const char* text;
    } blanks[] = {
        {RuxaField::BrokerId, "Invalid Broker ID."},
        {RuxaField::Executor, "Invalid Executor."},
        {RuxaField::QuoteServer, "Invalid Quote Server."},
        {RuxaField::MaxShares, "Invalid Max Shares."},
        {RuxaField::ExemptShortSale, "Invalid Exempt Short Sale"},
        {RuxaField::BpOverride, "Invalid BP Override."},
    };
    // The first blank box refuses the save before the database is used, and names its field in the
    // refusal. Boxes missing from the list are not checked.
    for (int i = 0; i < edits.boxes.size() && i < 6; ++i)
        if (Trim(edits.boxes[i]).isEmpty())
            return Outcome<RuxaSettings>::Refused(
                {QString::fromLatin1(blanks[i].text), vbOKOnly, QString(), blanks[i].field});
    // value(i) gives an empty text for an index past the end, where operator[] would be out of
    // range.
    const auto box = [&](int i) { return Trim(edits.boxes.value(i)); };
    const RuxaSettings values{WithStoredPort(box(1), edits.stored.executor),
                              WithStoredPort(box(2), edits.stored.quoteServer), box(3), box(4),
                              box(5)};
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        WriteRUXAUserConfig(cn, edits.brokerId, values);
        // Returns what was written, with ports put back and blanks trimmed, which can differ from
        // the text in the boxes.
        return values;
    });
}

} // namespace qb::connectivity
