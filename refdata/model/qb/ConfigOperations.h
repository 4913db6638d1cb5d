#pragma once
// The firm configuration windows' work as operations: each opens its own
// connections from the Access it is given, runs the calls of
// FirmConfigCalls.h and hands back what the window shows. No widget and no
// box inside; failures come back for the window's boxes.
#include "qb/Access.h"
#include "qb/FirmConfigCalls.h"
#include "qb/Outcome.h"
#include "qb/RowsRead.h"
#include "qb/UAPerms.h"

#include <optional>

namespace qb {

// The parts of an outcome that can fail while the others are delivered: a
// window's rights read beside its load, the audit record of a change that
// stands without it, the change sets of a gateway, and each list a window
// reads (what was read of it before it failed is delivered).
enum class ConfigPart {
    Rights = 1,
    Audit,
    GatewayServers,
    GatewayTraders,
    Pairs,
    Contacts,
    Products,
    ProductTypes,
    Gateways,
    Servers,
    AssignedTraders,
    AssignedServers
};

// ---------------------------------------------------------------- CommonData

struct CommonDataLoad {
    using Part = ConfigPart;
    QList<CommonDataPair> pairs; // ConfigPart::Pairs when not all were read
    ObjectRights rights;         // on the form "frmCommonData"; ConfigPart::Rights when not read
};
Outcome<CommonDataLoad> ReadCommonData(const Access& access);
// The refusal of a new pair without a key, asked before the pair is
// confirmed. (A shown pair is changed as it is: the procedure judges its key.)
std::optional<Outcome<>::Refusal> CommonDataKeyRefusal(const QString& key);
// Adds the key or changes its value; failed when the procedure refused it.
Outcome<Nothing> SaveCommonDataPair(const Access& access, const QString& key, const QString& value);
Outcome<Nothing> RemoveCommonDataPair(const Access& access, const QString& key,
                                      const QString& value);

// ---------------------------------------------------------------- contacts (backup database)

struct ContactList {
    using Part = ConfigPart;
    QStringList ids; // ConfigPart::Contacts when not all were read
};
Outcome<ContactList> ReadContactList(const Access& access);
// None when the database holds no such contact.
Outcome<std::optional<ContactRecord>> ReadContactRecord(const Access& access, const QString& id);
// Writes a contact shown (update) or a new one.
Outcome<Nothing> SaveContactRecord(const Access& access, const ContactRecord& contact, bool update);
Outcome<Nothing> RemoveContact(const Access& access, const QString& id);

// ---------------------------------------------------------------- futures products

struct FutProductLists {
    using Part = ConfigPart;
    ObjectRights rights;           // on the form "frmFutProducts"; ConfigPart::Rights when not read
    QList<FutProductRow> products; // ConfigPart::Products when not all were read
    // ConfigPart::ProductTypes when not all were read; not read when the products' read failed.
    QStringList types;
};
// The rights, then the products and their types from the backup database.
Outcome<FutProductLists> ReadFutProductLists(const Access& access);
// None when the backup database holds no such product.
Outcome<std::optional<FutProductValues>>
ReadFutProductValues(const Access& access, const QString& symbol, const QString& type);
// A futures product as its boxes hold it, numbers as the workstation writes
// them. `typePicked`: a type chosen from the list.
struct FutProductEntry {
    QString symbol;
    QString type;
    bool typePicked = false;
    QString name;
    QString initialMaintenance;
    QString maintenance;
    QString contractValue;
    QString tickSize;
};
// The product an entry saves: texts trimmed, numbers as exact decimal text.
FutProduct FutProductOf(const FutProductEntry& entry);
// Refused ("Invalid Data") at the first entry that fails its check, in the
// order of the window's state: the symbol and type only when adding. Else the
// procedure's result: other than 0 refused, and nothing audited. A failed
// audit record is ConfigPart::Audit: the product is saved all the same.
// Failed: the insert or update itself failed.
struct FutProductStored {
    using Part = ConfigPart;
    int32_t result = 0;
};
Outcome<FutProductStored> StoreFutProduct(const Access& access, const FutProductEntry& entry,
                                          bool adding);
// The audit details of a saved product.
QString FutProductAuditText(const FutProduct& product, bool adding);

// ---------------------------------------------------------------- order routing

struct OrderRoutingLists {
    QList<routing::RouteRule> rules;
    QStringList ecns;
    QList<RoutingDestination> destinations;
};
// Failed at the first list that cannot be read.
Outcome<OrderRoutingLists> ReadOrderRouting(const Access& access);
// Every stored rule replaced by `rules` in one transaction: a failure rolls
// back and leaves the stored rules as they were.
Outcome<Nothing> RewriteOrderRoutes(const Access& access, const QList<routing::RouteRule>& rules);

// ---------------------------------------------------------------- gateways

struct GatewayLists {
    using Part = ConfigPart;
    QStringList gateways; // ConfigPart::Gateways when not all were read
    // ConfigPart::Servers when not all were read; not read when the gateways' read failed.
    QList<gateways::Server> servers;
};
Outcome<GatewayLists> ReadGatewayLists(const Access& access);

struct GatewayAssignments {
    using Part = ConfigPart;
    QStringList traders; // ConfigPart::AssignedTraders when not all were read
    // ConfigPart::AssignedServers when not all were read; not read when the traders' read failed.
    QStringList servers;
};
Outcome<GatewayAssignments> ReadGatewayAssignments(const Access& access, const QString& gateway);

// The change sets of one gateway; one that is gateways::kNoChange is not sent.
struct GatewayChanges {
    QString gateway;
    QString servers;
    QString traders;
};
// What stopped the save is the failed part (ConfigPart::GatewayServers or
// GatewayTraders): a failed server change set sends no trader one.
struct GatewaySave {
    using Part = ConfigPart;
    bool serversSaved = false;
    bool tradersSaved = false;
};
Outcome<GatewaySave> SendGatewayChanges(const Access& access, const GatewayChanges& changes);
Outcome<Nothing> CreateNewGateway(const Access& access, const QString& name,
                                  const QString& password);

} // namespace qb
