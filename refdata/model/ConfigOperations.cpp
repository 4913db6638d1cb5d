/*
 * Carries out the database work behind the configuration windows: common data, contacts, futures
 * products, order routing and gateways. Each operation takes an Access, picks a database and hands
 * back an Outcome, mostly by running a lambda through OnDatabase. Loads made of several parts
 * collect their troubles in PartFailures, so the parts that were read still reach the window along
 * with the names of those that failed. Contacts are read and written on Db::Backup; futures
 * products are read from Db::Backup but stored on Db::Current; the rest use Db::Current. Entered
 * futures products are checked and turned into plain decimal text before they are stored, and
 * formatted again for the audit entry.
 */
#include "qb/ConfigOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/GatewayChanges.h"
#include "qb/VbRuntime.h"

#include <QLocale>
#include <QRegularExpression>

namespace qb {

namespace {

// Writes wait as long as the console's statement runner lets them.
constexpr int kWriteTimeout = 600;

// A failed read is recorded under ConfigPart::Rights and default-constructed rights are returned,
// so the caller can go on loading its other parts.
ObjectRights ReadRightsOf(const Access& access, const QString& form,
                          PartFailures<ConfigPart>& failed) {
    const Outcome<ObjectRights> read = ReadFormObjects(access, form);
    if (read.isFailed()) {
        failed.add(read.failure(), ConfigPart::Rights);
        return {};
    }
    return read.value();
}

// The timeout has to be set before write runs, as it governs the statements that write sends on
// this connection.
template <class Write> Outcome<Nothing> WriteOnCurrent(const Access& access, Write&& write) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kWriteTimeout);
        write(cn);
    });
}

// A sent decimal as the workstation writes a number, digit for digit: no
// sign for a positive one, no zeros before the first digit or after the last
// decimal, and the workstation's decimal point.
QString FutNumberText(const QString& sent) {
    // The fraction group is lazy, so the trailing 0* takes the closing zeros: "-007.500" is split
    // into "-", "7" and "5". Text of any other shape, such as one with an exponent, is returned
    // unchanged.
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)0*(\\d*)(?:\\.(\\d*?)0*)?$"));
    const QRegularExpressionMatch parts = decimal.match(sent);
    if (!parts.hasMatch())
        return sent;
    const QString whole = parts.captured(2).isEmpty() ? QStringLiteral("0") : parts.captured(2);
    const QString fraction = parts.captured(3);
    // A zero loses its minus sign: "-0.00" comes out as "0".
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    const QString sign =
        parts.captured(1) == QLatin1String("-") && !zero ? QStringLiteral("-") : QString();
    return sign + whole + (fraction.isEmpty() ? QString() : QLocale().decimalPoint() + fraction);
}

// The workstation's reading of a number, as the value sent is made.
std::optional<double> NumberOf(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(Trim(text), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The box's number as exact decimal text ("13200.125"): the workstation's
// separators taken out, never through a double.
QString DecimalOf(const QString& text) {
    const QLocale locale;
    QString plain = Trim(text);
    // Group separators must go before the decimal point is rewritten. Where "." groups and "," is
    // the decimal point, "13.200,125" becomes "13200,125" and then "13200.125"; in the reverse
    // order the new "." would be removed as a separator.
    plain.remove(locale.groupSeparator());
    plain.replace(locale.decimalPoint(), QStringLiteral("."));
    plain.replace(locale.negativeSign(), QStringLiteral("-"));
    plain.replace(locale.positiveSign(), QStringLiteral("+"));
    return plain;
}

// Gives the first failing check in table order, so the order of the rows decides which message the
// user sees when several fields are wrong. Symbol and type are tested only when adding, and a type
// counts as given when it was either picked or typed.
std::optional<Outcome<>::Refusal> FutProductRefusal(const FutProductEntry& entry, bool adding) {
    const struct {
        bool fails;
        const char* message;
    } checks[] = {
        {adding && Trim(entry.symbol).isEmpty(), "Please specify symbol"},
        {adding && !entry.typePicked && Trim(entry.type).isEmpty(), "Please specify product type"},
        {!NumberOf(entry.tickSize), "Please specify valid tick size value"},
        {!NumberOf(entry.maintenance), "Please specify valid maintenance value"},
        {!NumberOf(entry.initialMaintenance), "Please specify valid initia maintenance value"},
        {Trim(entry.name).isEmpty(), "Please specify symbol name"},
        {!NumberOf(entry.contractValue), "Please specify valid contract value"},
    };
    for (const auto& check : checks)
        if (check.fails)
            return Outcome<>::Refusal{QString::fromLatin1(check.message), vbExclamation,
                                      QStringLiteral("Invalid Data")};
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- CommonData

Outcome<CommonDataLoad> ReadCommonData(const Access& access) {
    CommonDataLoad load;
    PartFailures<ConfigPart> failed;
    {
        ado::Connection cn = access.open(Db::Current);
        load.pairs = RowsOf(CommonDataPairs(cn), cn, failed, ConfigPart::Pairs);
    }
    load.rights = ReadRightsOf(access, QStringLiteral("frmCommonData"), failed);
    return Outcome<CommonDataLoad>::Done(std::move(load), std::move(failed));
}

// SaveCommonDataPair does not run this check itself, so a caller has to ask here first. No value
// means the key may be used.
std::optional<Outcome<>::Refusal> CommonDataKeyRefusal(const QString& key) {
    if (!key.isEmpty())
        return std::nullopt;
    return Outcome<>::Refusal{QStringLiteral("Please enter a key."), vbExclamation, QString()};
}

Outcome<Nothing> SaveCommonDataPair(const Access& access, const QString& key,
                                    const QString& value) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { WriteCommonDataPair(cn, key, value); });
}

Outcome<Nothing> RemoveCommonDataPair(const Access& access, const QString& key,
                                      const QString& value) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { DeleteCommonDataPair(cn, key, value); });
}

// ---------------------------------------------------------------- contacts

Outcome<ContactList> ReadContactList(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) {
        ContactList list;
        PartFailures<ConfigPart> failed;
        list.ids = RowsOf(ContactIds(cn), cn, failed, ConfigPart::Contacts);
        return Outcome<ContactList>::Done(std::move(list), std::move(failed));
    });
}

// Two things need testing: whether the outcome failed, and whether the optional inside a completed
// one holds a record.
Outcome<std::optional<ContactRecord>> ReadContactRecord(const Access& access, const QString& id) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) { return ReadContact(cn, id); });
}

// The caller decides between update and insert; nothing here looks up whether the contact exists.
Outcome<Nothing> SaveContactRecord(const Access& access, const ContactRecord& contact,
                                   bool update) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        if (update)
            UpdateContact(cn, contact);
        else
            InsertContact(cn, contact);
    });
}

Outcome<Nothing> RemoveContact(const Access& access, const QString& id) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) { DeleteContact(cn, id); });
}

// ---------------------------------------------------------------- futures products

Outcome<FutProductLists> ReadFutProductLists(const Access& access) {
    FutProductLists lists;
    PartFailures<ConfigPart> failed;
    lists.rights = ReadRightsOf(access, QStringLiteral("frmFutProducts"), failed);
    ado::Connection cn = access.open(Db::Backup);
    // Both in one batch; the types are shown only beside a complete product list.
    ado::Batch batch(cn);
    // These calls only queue the two queries. Their results may be taken with get() once
    // batch.run() has returned.
    const auto products = FutProducts(batch, cn);
    const auto types = FutTypes(batch, cn);
    batch.run();
    lists.products = RowsOf(products.get(), cn, failed, ConfigPart::Products);
    // Asks about Products alone because failed may already hold a Rights failure from above, which
    // must not suppress the types.
    if (!failed.has(ConfigPart::Products))
        lists.types = RowsOf(types.get(), cn, failed, ConfigPart::ProductTypes);
    return Outcome<FutProductLists>::Done(std::move(lists), std::move(failed));
}

Outcome<std::optional<FutProductValues>>
ReadFutProductValues(const Access& access, const QString& symbol, const QString& type) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return FutProductDetail(cn, symbol, type); });
}

// The product's numbers must be in the form DecimalOf makes, with "." as decimal point, because
// FutNumberText recognises no other. A tick size of "0.2500" is written as "0.25", or "0,25" where
// the workstation uses a comma.
QString FutProductAuditText(const FutProduct& product, bool adding) {
    const QString heading = adding
                                ? QStringLiteral("The following futures product has been added:")
                                : QStringLiteral("The following futures product has been updated:");
    return heading + kCrLf + QStringLiteral("Symbol: ") + product.symbol + kCrLf +
           QStringLiteral("Type: ") + product.type + kCrLf + QStringLiteral("Name: ") +
           product.name + kCrLf + QStringLiteral("Initial Maintenance: ") +
           FutNumberText(product.initialMaintenance) + kCrLf +
           QStringLiteral("Future Maintenance: ") + FutNumberText(product.maintenance) + kCrLf +
           QStringLiteral("Contract Value: ") + FutNumberText(product.contractValue) + kCrLf +
           QStringLiteral("Tick Size: ") + FutNumberText(product.tickSize) + kCrLf;
}

// The values are matched to the fields of FutProduct by position. The four numbers are all
// strings, so swapping two of them would still compile and store them in the wrong fields.
FutProduct FutProductOf(const FutProductEntry& entry) {
    return {Trim(entry.symbol),
            entry.type,
            Trim(entry.name),
            DecimalOf(entry.initialMaintenance),
            DecimalOf(entry.maintenance),
            DecimalOf(entry.contractValue),
            DecimalOf(entry.tickSize)};
}

Outcome<FutProductStored> StoreFutProduct(const Access& access, const FutProductEntry& entry,
                                          bool adding) {
    // Refused before any database is opened. DecimalOf does not validate, so this check must come
    // before FutProductOf.
    if (auto refusal = FutProductRefusal(entry, adding))
        return Outcome<FutProductStored>::Refused(std::move(*refusal));
    const FutProduct product = FutProductOf(entry);
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const int32_t result =
            adding ? InsertFutProduct(cn, product) : UpdateFutProduct(cn, product);
        Outcome<FutProductStored>::Failures failed;
        // Only a result of 0 is audited. Any other code still comes back inside a Done outcome, so
        // the caller must look at the stored result and not just at whether the outcome failed.
        if (result == 0)
            AuditOrAdd(cn, access, AuditFuturesProduct, FutProductAuditText(product, adding),
                       failed, ConfigPart::Audit);
        return Outcome<FutProductStored>::Done(FutProductStored{result}, std::move(failed));
    });
}

// ---------------------------------------------------------------- order routing

Outcome<OrderRoutingLists> ReadOrderRouting(const Access& access) {
    // Unlike the loads with PartFailures, this one is all or nothing: an exception in any of the
    // three reads leaves no lists to return.
    return OnDatabase(access, Db::Current, [](ado::Connection& cn) {
        OrderRoutingLists lists;
        lists.rules = StoredOrderRoutes(cn);
        lists.ecns = RoutingEcns(cn);
        lists.destinations = RoutingDestinations(cn);
        return lists;
    });
}

Outcome<Nothing> RewriteOrderRoutes(const Access& access, const QList<routing::RouteRule>& rules) {
    return WriteOnCurrent(access, [&](ado::Connection& cn) {
        // An exception from ReplaceOrderRoutes skips commit(), so the transaction ends
        // uncommitted.
        Transaction transaction(cn);
        ReplaceOrderRoutes(cn, rules);
        transaction.commit();
    });
}

// ---------------------------------------------------------------- gateways

Outcome<GatewayLists> ReadGatewayLists(const Access& access) {
    return OnDatabase(access, Db::Current, [](ado::Connection& cn) {
        GatewayLists lists;
        PartFailures<ConfigPart> failed;
        lists.gateways = RowsOf(gateways::Gateways(cn), cn, failed, ConfigPart::Gateways);
        // The servers are read only after the gateways were read without failure; otherwise that
        // list stays as constructed and only the first failure is reported.
        if (failed.empty())
            lists.servers = RowsOf(gateways::ValidServers(cn), cn, failed, ConfigPart::Servers);
        return Outcome<GatewayLists>::Done(std::move(lists), std::move(failed));
    });
}

Outcome<GatewayAssignments> ReadGatewayAssignments(const Access& access, const QString& gateway) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        GatewayAssignments assigned;
        PartFailures<ConfigPart> failed;
        assigned.traders =
            RowsOf(gateways::AssignedTraders(cn, gateway), cn, failed, ConfigPart::AssignedTraders);
        // The same rule as in ReadGatewayLists: a failure on the traders skips the servers.
        if (failed.empty())
            assigned.servers = RowsOf(gateways::AssignedServers(cn, gateway), cn, failed,
                                      ConfigPart::AssignedServers);
        return Outcome<GatewayAssignments>::Done(std::move(assigned), std::move(failed));
    });
}

// Sends the servers first, then the traders, each only if it differs from kNoChange. Exceptions
// are caught inside the lambda so that the record of what was already saved survives. If the
// servers succeed and the traders throw, serversSaved is true and the failure is filed under
// GatewayTraders.
Outcome<GatewaySave> SendGatewayChanges(const Access& access, const GatewayChanges& changes) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        GatewaySave save;
        PartFailures<ConfigPart> failed;
        ConfigPart sending = ConfigPart::GatewayServers;
        try {
            if (changes.servers != gateways::kNoChange) {
                gateways::AssignServers(cn, changes.gateway, changes.servers);
                save.serversSaved = true;
            }
            // Moved on before the traders are sent, because the catch block uses it to name the
            // part that failed.
            sending = ConfigPart::GatewayTraders;
            if (changes.traders != gateways::kNoChange) {
                gateways::AssignTraders(cn, changes.gateway, changes.traders);
                save.tradersSaved = true;
            }
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), sending);
        }
        return Outcome<GatewaySave>::Done(save, std::move(failed));
    });
}

// A single step with no partial result, so there are no part failures to report.
Outcome<Nothing> CreateNewGateway(const Access& access, const QString& name,
                                  const QString& password) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { gateways::CreateGateway(cn, name, password); });
}

} // namespace qb
