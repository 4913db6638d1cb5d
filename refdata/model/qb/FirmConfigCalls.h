#pragma once
// The firm configuration windows' calls on the trading database: CommonData's
// pairs, the contacts, the futures products, the order routing rules and the
// GRIX gateways. Failures are thrown to the caller; a list read row by row
// hands back the rows before a bad one.
#include "ado/Ado.h"
#include "qb/OrderRoutes.h"
#include "qb/RowsSoFar.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qb {

// ---------------------------------------------------------------- CommonData

struct CommonDataPair {
    QString key; // trimmed
    QString value;
};
// UA_GetGlobalConfiguration
RowsSoFar<CommonDataPair> CommonDataPairs(ado::Connection& cn);
// UA_UpdateGlobalConfiguration (adds the key or changes its value) and
// UA_DeleteGlobalConfiguration; a return value other than 0 is thrown as a
// refusal naming the procedure.
void WriteCommonDataPair(ado::Connection& cn, const QString& key, const QString& value);
void DeleteCommonDataPair(ado::Connection& cn, const QString& key, const QString& value);

// ---------------------------------------------------------------- contacts

// A contact's ten texts in the order the details window shows them: id,
// representative, contact, trade desk, listed department and fax numbers,
// line ids, web site, web user id and password.
inline constexpr int kContactTexts = 10;
using ContactRecord = std::array<QString, kContactTexts>;

// usp_UAD_GetContacts: the ids.
RowsSoFar<QString> ContactIds(ado::Connection& cn);
// usp_UAD_GetContactDetail: NULL texts as empty ones; none without a row.
std::optional<ContactRecord> ReadContact(ado::Connection& cn, const QString& id);
void UpdateContact(ado::Connection& cn, const ContactRecord& contact);
void InsertContact(ado::Connection& cn, const ContactRecord& contact);
void DeleteContact(ado::Connection& cn, const QString& id);

// ---------------------------------------------------------------- futures products

struct FutProductRow {
    QString symbol; // all three trimmed
    QString type;
    QString name;
};
// UAD_GetFutRequirement
RowsSoFar<FutProductRow> FutProducts(ado::Connection& cn);
// UAD_GetFutTypes: the types, trimmed.
RowsSoFar<QString> FutTypes(ado::Connection& cn);
// Both queued on a batch of that connection, for a window's load.
ado::Deferred<RowsSoFar<FutProductRow>> FutProducts(ado::Batch& batch, const ado::Connection& cn);
ado::Deferred<RowsSoFar<QString>> FutTypes(ado::Batch& batch, const ado::Connection& cn);
struct FutProductValues {
    QString contractValue; // all four trimmed, as stored
    QString maintenance;
    QString initialMaintenance;
    QString tickSize;
};
// UAD_GetFutRequirementDetail; none without a row.
std::optional<FutProductValues> FutProductDetail(ado::Connection& cn, const QString& symbol,
                                                 const QString& type);
struct FutProduct {
    QString symbol;
    QString type;
    QString name;
    // Exact decimal texts with "." as the point ("13200.125"), bound as they are.
    QString initialMaintenance;
    QString maintenance;
    QString contractValue;
    QString tickSize;
};
// UAD_InsertFutRequirement_V2 and UAD_UpdateFutRequirement_V2: their return values, 0 saved.
int32_t InsertFutProduct(ado::Connection& cn, const FutProduct& product);
int32_t UpdateFutProduct(ado::Connection& cn, const FutProduct& product);

// ---------------------------------------------------------------- order routing

// UAD_GetOrderRoutes, each route text read as a rule.
QList<routing::RouteRule> StoredOrderRoutes(ado::Connection& cn);
// UAD_GetECNs, trimmed.
QStringList RoutingEcns(ado::Connection& cn);
struct RoutingDestination {
    QString market; // both trimmed
    QString contra;
};
// UAD_GetOrderRoutingDestinations
QList<RoutingDestination> RoutingDestinations(ado::Connection& cn);
// Every stored rule deleted, then the rules stored in list order; the two
// steps belong in one transaction.
void ReplaceOrderRoutes(ado::Connection& cn, const QList<routing::RouteRule>& rules);

// ---------------------------------------------------------------- gateways

namespace gateways {

struct Server {
    QString name;
    QString ip;
    QString port;
    QString id;
};
// UA_Gateway_GetListOfGateways: the gateways' ids.
RowsSoFar<QString> Gateways(ado::Connection& cn);
// UA_Gateway_GetListOfValidServers
RowsSoFar<Server> ValidServers(ado::Connection& cn);
// The traders and the servers' ids assigned to a gateway.
RowsSoFar<QString> AssignedTraders(ado::Connection& cn, const QString& gateway);
RowsSoFar<QString> AssignedServers(ado::Connection& cn, const QString& gateway);
// A change set of the gateway's servers or traders (see ChangeSet).
void AssignServers(ado::Connection& cn, const QString& gateway, const QString& changes);
void AssignTraders(ado::Connection& cn, const QString& gateway, const QString& changes);
void CreateGateway(ado::Connection& cn, const QString& name, const QString& password);

} // namespace gateways

} // namespace qb
