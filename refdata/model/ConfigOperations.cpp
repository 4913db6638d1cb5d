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

RightsRead ReadRightsOf(const Access& access, const QString& form) {
    const Outcome<ObjectRights> read = ReadFormObjects(access, form);
    if (read.isFailed())
        return {{}, read.failure()};
    return {read.value(), std::nullopt};
}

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
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)0*(\\d*)(?:\\.(\\d*?)0*)?$"));
    const QRegularExpressionMatch parts = decimal.match(sent);
    if (!parts.hasMatch())
        return sent;
    const QString whole = parts.captured(2).isEmpty() ? QStringLiteral("0") : parts.captured(2);
    const QString fraction = parts.captured(3);
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    const QString sign =
        parts.captured(1) == QLatin1String("-") && !zero ? QStringLiteral("-") : QString();
    return sign + whole + (fraction.isEmpty() ? QString() : QLocale().decimalPoint() + fraction);
}

} // namespace

// ---------------------------------------------------------------- CommonData

Outcome<CommonDataLoad> ReadCommonData(const Access& access) {
    CommonDataLoad load;
    {
        ado::Connection cn = access.open(Db::Current);
        load.pairs = RowsRead<CommonDataPair>::Of(CommonDataPairs(cn), cn);
    }
    load.rights = ReadRightsOf(access, QStringLiteral("frmCommonData"));
    return Outcome<CommonDataLoad>::Done(std::move(load));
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

Outcome<RowsRead<QString>> ReadContactList(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) {
        return RowsRead<QString>::Of(ContactIds(cn), cn);
    });
}

Outcome<std::optional<ContactRecord>> ReadContactRecord(const Access& access, const QString& id) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) { return ReadContact(cn, id); });
}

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
    lists.rights = ReadRightsOf(access, QStringLiteral("frmFutProducts"));
    ado::Connection cn = access.open(Db::Backup);
    // Both in one batch; the types are shown only beside a complete product list.
    ado::Batch batch(cn);
    const auto products = FutProducts(batch, cn);
    const auto types = FutTypes(batch, cn);
    batch.run();
    lists.products = RowsRead<FutProductRow>::Of(products.get(), cn);
    if (!lists.products.failure)
        lists.types = RowsRead<QString>::Of(types.get(), cn);
    return Outcome<FutProductLists>::Done(std::move(lists));
}

Outcome<std::optional<FutProductValues>>
ReadFutProductValues(const Access& access, const QString& symbol, const QString& type) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return FutProductDetail(cn, symbol, type); });
}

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

Outcome<FutProductSave> StoreFutProduct(const Access& access, const FutProduct& product,
                                        bool adding) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        FutProductSave save;
        save.result = adding ? InsertFutProduct(cn, product) : UpdateFutProduct(cn, product);
        if (save.result == 0)
            save.auditFailure = AuditOrFailure(cn, access, AuditFuturesProduct,
                                               FutProductAuditText(product, adding));
        return save;
    });
}

// ---------------------------------------------------------------- order routing

Outcome<OrderRoutingLists> ReadOrderRouting(const Access& access) {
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
        Transaction transaction(cn);
        ReplaceOrderRoutes(cn, rules);
        transaction.commit();
    });
}

// ---------------------------------------------------------------- gateways

Outcome<GatewayLists> ReadGatewayLists(const Access& access) {
    return OnDatabase(access, Db::Current, [](ado::Connection& cn) {
        GatewayLists lists;
        lists.gateways = RowsRead<QString>::Of(gateways::Gateways(cn), cn);
        if (!lists.gateways.failure)
            lists.servers = RowsRead<gateways::Server>::Of(gateways::ValidServers(cn), cn);
        return lists;
    });
}

Outcome<GatewayAssignments> ReadGatewayAssignments(const Access& access, const QString& gateway) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        GatewayAssignments assigned;
        assigned.traders = RowsRead<QString>::Of(gateways::AssignedTraders(cn, gateway), cn);
        if (!assigned.traders.failure)
            assigned.servers = RowsRead<QString>::Of(gateways::AssignedServers(cn, gateway), cn);
        return assigned;
    });
}

Outcome<GatewaySave> SendGatewayChanges(const Access& access, const GatewayChanges& changes) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        GatewaySave save;
        try {
            if (changes.servers != gateways::kNoChange) {
                gateways::AssignServers(cn, changes.gateway, changes.servers);
                save.serversSaved = true;
            }
            if (changes.traders != gateways::kNoChange) {
                gateways::AssignTraders(cn, changes.gateway, changes.traders);
                save.tradersSaved = true;
            }
        } catch (const std::exception& error) {
            save.failure = DbFailure::Of(error, cn);
        }
        return save;
    });
}

Outcome<Nothing> CreateNewGateway(const Access& access, const QString& name,
                                  const QString& password) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { gateways::CreateGateway(cn, name, password); });
}

} // namespace qb
