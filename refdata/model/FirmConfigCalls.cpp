/*
 * Wraps the stored procedures behind the configuration windows: common data pairs, contacts,
 * futures products, order routes and gateways. Each function takes an open connection, fills a
 * command with sized parameters and turns the rows into plain lists or records. The futures lists
 * can also be queued in a batch, in which case a deferred reader turns the rows into values later.
 * Some writes hand the procedure's return value back or turn it into an exception, while the
 * others report only errors thrown by the call.
 */
#include "qb/FirmConfigCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// Used where padding from the database must not reach the caller; Column keeps the text exactly as
// stored.
QString TrimmedColumn(const ado::Recordset& rs, const char* column) {
    return Trim(rs.field(QString::fromLatin1(column)).text());
}

QString Column(const ado::Recordset& rs, const char* column) {
    return rs.field(QString::fromLatin1(column)).text();
}

// The size is the declared width of the parameter and has to suit the procedure's own declaration.
void AddText(ado::Command& cmd, const char* name, long size, const QString& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

// A procedure's rows read on the client, as the lists of these windows are.
ado::Recordset ClientRows(ado::Connection& cn, const QString& procedure) {
    ado::Recordset rs;
    // Has to be set before the recordset is opened, as the cursor's location cannot change
    // afterwards.
    rs.setCursorLocation(ado::adUseClient);
    rs.open(procedure, cn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdStoredProc);
    return rs;
}

// One column of every row of a command's result.
RowsSoFar<QString> ColumnOfEach(const std::function<ado::Recordset()>& execute, const char* column,
                                bool trimmed) {
    // The query runs inside the reader, so an error from the call is met in the same place as an
    // error between two rows. The column must exist in the result, and trimmed selects between the
    // two ways of reading it.
    return ReadRowsSoFar<QString>([&](QList<QString>& values) {
        ado::Recordset rs = execute();
        for (; !rs.eof(); rs.moveNext())
            values.append(trimmed ? TrimmedColumn(rs, column) : Column(rs, column));
        rs.close();
    });
}

} // namespace

// ---------------------------------------------------------------- CommonData

RowsSoFar<CommonDataPair> CommonDataPairs(ado::Connection& cn) {
    return ReadRowsSoFar<CommonDataPair>([&cn](QList<CommonDataPair>& pairs) {
        ado::Command read = StoredProcedure(cn, QStringLiteral("UA_GetGlobalConfiguration"));
        // Key and value are both trimmed, so spaces around a stored value are not seen by the
        // caller.
        for (ado::Recordset rs = read.execute(); !rs.eof(); rs.moveNext())
            pairs.append({TrimmedColumn(rs, "UserKey"), TrimmedColumn(rs, "UserValue")});
    });
}

namespace {

// Shared by update and delete, which differ in the procedure and in the width of the key. Both
// procedures take the same two parameters and answer with a return value, where 0 means success.
void WriteGlobalConfiguration(ado::Connection& cn, const QString& procedure, int keyWidth,
                              const QString& key, const QString& value) {
    ado::Command cmd = StoredProcedure(cn, procedure);
    cmd.addParameter(QStringLiteral("@Key"), ado::adVarChar, ado::adParamInput, keyWidth, key);
    cmd.addParameter(QStringLiteral("@Value"), ado::adVarChar, ado::adParamInput, 250, value);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // Readable only once the command has run. A refusal by the procedure is not a database error,
    // so without this check it would pass unnoticed; it is raised as an exception that names the
    // procedure and the value.
    const int32_t result = ReturnValueOf(cmd);
    if (result != 0)
        throw RuntimeError(vbErrInvalidCall, procedure +
                                                 QStringLiteral(" refused the key (return value ") +
                                                 QString::number(result) + QLatin1Char(')'));
}

} // namespace

void WriteCommonDataPair(ado::Connection& cn, const QString& key, const QString& value) {
    WriteGlobalConfiguration(cn, QStringLiteral("UA_UpdateGlobalConfiguration"), 30, key, value);
}

// The value is sent along with the key because the delete procedure is called with the same pair
// of parameters as the update.
void DeleteCommonDataPair(ado::Connection& cn, const QString& key, const QString& value) {
    WriteGlobalConfiguration(cn, QStringLiteral("UA_DeleteGlobalConfiguration"), 50, key, value);
}

// ---------------------------------------------------------------- contacts

namespace {

// Where each text of the record is read and written: the detail row's
// column, the update's and the add's parameter, the parameters' width.
struct ContactField {
    const char* column;
    const char* updateParameter;
    const char* addParameter;
    int width;
};

// The position of a row is also the index of its text in ContactRecord, so reordering rows changes
// the meaning of every record. The first seven fields use one parameter name for both writes,
// while the last three differ, as with @Web for the update and @Website for the add. A new field
// needs a larger kContactTexts too: a surplus row does not compile, and a missing one leaves null
// names.
const ContactField kContactFields[kContactTexts] = {
    {"Contact", "@Contact", "@Contact", 20},
    {"Representative", "@Rep", "@Rep", 25},
    {"ContactNumber", "@ContactNum", "@ContactNum", 25},
    {"TradeDeskNumber", "@TdeskNum", "@TdeskNum", 25},
    {"ListedDeptNumber", "@ListNum", "@ListNum", 25},
    {"LineIDs", "@LineID", "@LineID", 25},
    {"ErroneousFax", "@ErrFax", "@ErrFax", 25},
    {"Website", "@Web", "@Website", 25},
    {"WebUserID", "@User", "@WebID", 25},
    {"WebPassword", "@Pass", "@WebPwd", 25},
};

// The flag picks the column of parameter names and must agree with the procedure: true for the
// update, false for the add. All fields are sent each time, including empty ones.
void WriteContact(ado::Connection& cn, const QString& procedure, const ContactRecord& contact,
                  bool update) {
    ado::Command write = StoredProcedure(cn, procedure);
    for (int i = 0; i < kContactTexts; ++i) {
        const ContactField& field = kContactFields[i];
        AddText(write, update ? field.updateParameter : field.addParameter, field.width,
                contact[size_t(i)]);
    }
    write.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace

// The ids are returned untrimmed, just as the database gives them.
RowsSoFar<QString> ContactIds(ado::Connection& cn) {
    return ColumnOfEach([&cn] { return ClientRows(cn, QStringLiteral("usp_UAD_GetContacts")); },
                        "Contact", false);
}

// Gives no value when the contact does not exist, which differs from a contact whose fields are
// all empty. Only the first row is read.
std::optional<ContactRecord> ReadContact(ado::Connection& cn, const QString& id) {
    ado::Command read = ProcedureCommand(cn, QStringLiteral("usp_UAD_GetContactDetail"));
    AddText(read, "Contact", 15, id);
    ado::Recordset rs = read.execute();
    if (rs.eof())
        return std::nullopt;
    ContactRecord contact;
    for (int i = 0; i < kContactTexts; ++i) {
        const ado::Field field = rs.field(QString::fromLatin1(kContactFields[i].column));
        // A null column turns into an empty text, so callers need no separate case for it.
        contact[size_t(i)] = field.isNull() ? QString() : field.text();
    }
    rs.close();
    return contact;
}

void UpdateContact(ado::Connection& cn, const ContactRecord& contact) {
    WriteContact(cn, QStringLiteral("USP_UpdateContacts"), contact, true);
}

void InsertContact(ado::Connection& cn, const ContactRecord& contact) {
    WriteContact(cn, QStringLiteral("USP_InsertNewContact"), contact, false);
}

void DeleteContact(ado::Connection& cn, const QString& id) {
    ado::Command remove = StoredProcedure(cn, QStringLiteral("usp_UAD_DeleteContact"));
    AddText(remove, "@Contact", 15, id);
    remove.execute(nullptr, ado::adExecuteNoRecords);
}

// ---------------------------------------------------------------- futures products

namespace {

// Turns rows into products for both versions of FutProducts; execute supplies the recordset,
// either by running the procedure at once or by taking the result of a batch.
RowsSoFar<FutProductRow> futProductsFrom(const std::function<ado::Recordset()>& execute) {
    return ReadRowsSoFar<FutProductRow>([&execute](QList<FutProductRow>& products) {
        for (ado::Recordset rs = execute(); !rs.eof(); rs.moveNext())
            products.append({TrimmedColumn(rs, "FutSymbol"), TrimmedColumn(rs, "FutType"),
                             TrimmedColumn(rs, "FutSymbolName")});
    });
}

} // namespace

RowsSoFar<FutProductRow> FutProducts(ado::Connection& cn) {
    return futProductsFrom(
        [&cn] { return StoredProcedure(cn, QStringLiteral("UAD_GetFutRequirement")).execute(); });
}

// Only queues the call. The rows are read when the deferred value is asked for, which needs the
// batch to have been run by then. The lambda keeps its own copy of the queued call, so it does not
// depend on this function's locals.
ado::Deferred<RowsSoFar<FutProductRow>> FutProducts(ado::Batch& batch, const ado::Connection& cn) {
    const ado::Queued call =
        batch.execute(StoredProcedure(cn, QStringLiteral("UAD_GetFutRequirement")));
    return ado::Deferred<RowsSoFar<FutProductRow>>(
        [call] { return futProductsFrom([&call] { return call.recordset(); }); });
}

RowsSoFar<QString> FutTypes(ado::Connection& cn) {
    return ColumnOfEach(
        [&cn] { return StoredProcedure(cn, QStringLiteral("UAD_GetFutTypes")).execute(); },
        "FutType", true);
}

// Works like the batched FutProducts: the call is queued here and its FutType column is read
// later.
ado::Deferred<RowsSoFar<QString>> FutTypes(ado::Batch& batch, const ado::Connection& cn) {
    const ado::Queued call = batch.execute(StoredProcedure(cn, QStringLiteral("UAD_GetFutTypes")));
    return ado::Deferred<RowsSoFar<QString>>(
        [call] { return ColumnOfEach([&call] { return call.recordset(); }, "FutType", true); });
}

// Looks a product up by symbol and type together and gives no value if there is none. The columns
// are listed in the order of the fields of FutProductValues, with the maintenance figure before
// the initial one, so the two are easily swapped in a change.
std::optional<FutProductValues> FutProductDetail(ado::Connection& cn, const QString& symbol,
                                                 const QString& type) {
    ado::Command detail = StoredProcedure(cn, QStringLiteral("UAD_GetFutRequirementDetail"));
    AddText(detail, "@FutSymbol", 5, symbol);
    AddText(detail, "@FutType", 50, type);
    ado::Recordset rs = detail.execute();
    if (rs.eof())
        return std::nullopt;
    return FutProductValues{TrimmedColumn(rs, "ContractValue"), TrimmedColumn(rs, "FutMaintenance"),
                            TrimmedColumn(rs, "FutInitialMaint"), TrimmedColumn(rs, "TickSize")};
}

namespace {

// Insert and update send the same set of parameters and differ only in the procedure. The return
// value goes back to the caller unjudged, unlike in WriteGlobalConfiguration, so it is the caller
// who must look at it.
int32_t SaveFutProduct(ado::Connection& cn, const QString& procedure, const FutProduct& product) {
    ado::Command save = StoredProcedure(cn, procedure);
    AddText(save, "@FutSymbol", 5, product.symbol);
    AddText(save, "@FutType", 50, product.type);
    AddText(save, "@FutSymbolName", 255, product.name);
    // Precision counts all digits and scale those after the point: 18 and 6 leave twelve digits
    // before it, 16 and 8 leave eight, 20 and 10 leave ten. The values are references into
    // product, which outlives this table.
    const struct {
        const char* name;
        int precision;
        int scale;
        const QString& value;
    } numbers[] = {{"@FutInitialMaint", 18, 6, product.initialMaintenance},
                   {"@FutMaintenance", 18, 6, product.maintenance},
                   {"@ContractValue", 16, 8, product.contractValue},
                   {"@TickSize", 20, 10, product.tickSize}};
    for (const auto& number : numbers)
        AddNumeric(save, QString::fromLatin1(number.name), number.value, number.precision,
                   number.scale);
    save.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(save);
}

} // namespace

int32_t InsertFutProduct(ado::Connection& cn, const FutProduct& product) {
    return SaveFutProduct(cn, QStringLiteral("UAD_InsertFutRequirement_V2"), product);
}

int32_t UpdateFutProduct(ado::Connection& cn, const FutProduct& product) {
    return SaveFutProduct(cn, QStringLiteral("UAD_UpdateFutRequirement_V2"), product);
}

// ---------------------------------------------------------------- order routing

QList<routing::RouteRule> StoredOrderRoutes(ado::Connection& cn) {
    // The rules keep the order in which the procedure returns them, and each text is parsed
    // untrimmed. An error partway throws, so the caller never gets a partial list from here.
    QList<routing::RouteRule> rules;
    for (ado::Recordset rs = cn.execute(QStringLiteral("UAD_GetOrderRoutes")); !rs.eof();
         rs.moveNext())
        rules.append(routing::ParseRouteText(Column(rs, "OrderRoutes")));
    return rules;
}

QStringList RoutingEcns(ado::Connection& cn) {
    QStringList ecns;
    for (ado::Recordset rs = cn.execute(QStringLiteral("UAD_GetECNs")); !rs.eof(); rs.moveNext())
        ecns.append(TrimmedColumn(rs, "ECN"));
    return ecns;
}

QList<RoutingDestination> RoutingDestinations(ado::Connection& cn) {
    QList<RoutingDestination> destinations;
    for (ado::Recordset rs = cn.execute(QStringLiteral("UAD_GetOrderRoutingDestinations"));
         !rs.eof(); rs.moveNext())
        destinations.append({TrimmedColumn(rs, "Market"), TrimmedColumn(rs, "Contra")});
    return destinations;
}

void ReplaceOrderRoutes(ado::Connection& cn, const QList<routing::RouteRule>& rules) {
    // The stored set is replaced as a whole: everything is deleted first, then each rule is added
    // with its position, counted from 0. For three rules the positions are 0, 1 and 2. An empty
    // list leaves no rules stored.
    cn.call(QStringLiteral("UAD_DeleteOrderRoutingRules"));
    for (int i = 0; i < rules.size(); ++i)
        cn.call(QStringLiteral("UAD_AddOrderRoutingRule"), routing::StoredRuleValues(i, rules[i]));
}

// ---------------------------------------------------------------- gateways

namespace gateways {

namespace {

// Lists what is assigned to one gateway. Traders and servers differ only in the procedure and in
// the column that holds the id, and the ids come back untrimmed.
RowsSoFar<QString> AssignedIds(ado::Connection& cn, const char* procedure, const char* column,
                               const QString& gateway) {
    return ColumnOfEach(
        [&] {
            ado::Command cmd = ProcedureCommand(cn, QString::fromLatin1(procedure));
            AddText(cmd, "@MasterId", 15, gateway);
            return cmd.execute();
        },
        column, false);
}

// Sends a gateway's changes as one text of up to 8000 characters. The name of that parameter
// differs between the two procedures, so it is passed in along with the procedure.
void Assign(ado::Connection& cn, const char* procedure, const char* changesName,
            const QString& gateway, const QString& changes) {
    ado::Command cmd = ProcedureCommand(cn, QString::fromLatin1(procedure));
    AddText(cmd, "@masterid", 15, gateway);
    AddText(cmd, changesName, 8000, changes);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace

RowsSoFar<QString> Gateways(ado::Connection& cn) {
    return ColumnOfEach(
        [&cn] { return ClientRows(cn, QStringLiteral("UA_Gateway_GetListOfGateways")); },
        "MasterId", false);
}

// The columns follow the order of the fields in Server, and all of them are kept as text, the port
// included.
RowsSoFar<Server> ValidServers(ado::Connection& cn) {
    return ReadRowsSoFar<Server>([&cn](QList<Server>& servers) {
        ado::Recordset rs = ClientRows(cn, QStringLiteral("UA_Gateway_GetListOfValidServers"));
        for (; !rs.eof(); rs.moveNext())
            servers.append(
                {Column(rs, "Name"), Column(rs, "IP"), Column(rs, "port"), Column(rs, "ServerId")});
        rs.close();
    });
}

RowsSoFar<QString> AssignedTraders(ado::Connection& cn, const QString& gateway) {
    return AssignedIds(cn, "UA_Gateway_GetListOfTradersAssigned", "TraderId", gateway);
}

RowsSoFar<QString> AssignedServers(ado::Connection& cn, const QString& gateway) {
    return AssignedIds(cn, "UA_Gateway_GetListOfServersAssigned", "ServerId", gateway);
}

void AssignServers(ado::Connection& cn, const QString& gateway, const QString& changes) {
    Assign(cn, "UA_Gateway_AssignServers", "@servermsg", gateway, changes);
}

void AssignTraders(ado::Connection& cn, const QString& gateway, const QString& changes) {
    Assign(cn, "UA_Gateway_AssignTraders", "@tradermsg", gateway, changes);
}

// The name is sent as @MasterId, the same key by which servers and traders are later assigned and
// looked up, and is limited to the same 15 characters.
void CreateGateway(ado::Connection& cn, const QString& name, const QString& password) {
    ado::Command cmd = ProcedureCommand(cn, QStringLiteral("UA_Gateway_CreateNewGateway"));
    AddText(cmd, "@MasterId", 15, name);
    AddText(cmd, "@Password", 32, password);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace gateways

} // namespace qb
