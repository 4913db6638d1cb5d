/*
 * Reads and writes one trader's account fields through stored procedures. The reads are queued on
 * a batch and give back deferred results; the raw column values they find are kept in a
 * LoadedAccount. A write sends the new values together with those loaded ones, so that a field
 * changed by someone else in between can be reported instead of overwritten. Sets of AccountField
 * say which fields changed, were written or are in conflict, and the table kFields turns them into
 * captions and parameter names.
 */
#include "qb/AccountCalls.h"

#include "qb/Columns.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

#include <QStringList>

namespace qb::account {

namespace {

// One row for each AccountField. The caption goes into messages; the parameter is the name
// exchanged with the two procedures that write several fields in one call.
struct FieldInfo {
    AccountField field;
    const char* caption;
    const char* parameter; // its name in Changed and Conflicts; nullptr: written alone
};

// UAD_UpdateTraderInfo_v8 names its fields by its parameters, usp_UpdTblAllTraders
// by its own (the notes are in both).
const FieldInfo kFields[] = {
    {AccountField::Name, "Name", "Name"},
    {AccountField::DefaultShares, "Max Quantity", "DefaultShares"},
    {AccountField::QBTOptionsLevel, "QBT Options Level", "QBTOptionsLevel"},
    {AccountField::Firm, "Firm", "Firm"},
    {AccountField::AccountType, "Account Type", nullptr},
    {AccountField::OrderCapacity, "Capacity", "OrderCapacity"},
    {AccountField::Office, "Office", "AccountCode"},
    {AccountField::Notes, "Notes", "Notes"},
    {AccountField::NyseVan, "NYSE VAN", "NYSE_VAN"},
    {AccountField::Platforms, "Allowed Platform", nullptr},
    {AccountField::ShortLimit, "Short Request Input Limit", "ShortRequestInputLimit"},
    {AccountField::Email, "Primary Email", "PrimaryEmail"},
    {AccountField::BuyingPower, "Buying Power", "BeginningBalance"},
    {AccountField::MaxFloatBP, "Max Float BP", "SecondaryMaxFloatingBP"},
    {AccountField::ManualShares, "Max Order Size", "SecondaryMaxShareQuantity"},
    {AccountField::MaxContracts, "Max Contracts", "MaxContracts"},
    {AccountField::Formula, "Multiple", "formula"},
    {AccountField::Delta, "Static BP", "Delta"},
    {AccountField::SubAccount, "SubAccount", "subacct"},
    {AccountField::FloatingMultiple, "Float BP", nullptr},
};

// The enum value is used as the index, so kFields must keep the order of AccountField and have a
// row for each value. A row out of place would give captions and parameter names of the wrong
// field.
const FieldInfo& InfoOf(AccountField field) {
    return kFields[static_cast<int>(field)];
}

// The fields written by UAD_UpdateTraderInfo_v8. Each needs a parameter name in kFields, since
// ChangedText and ConflictsOf use it without testing for null. Account type, platforms and
// floating multiple have none and are written by calls of their own.
const AccountFields& TraderInfoFields() {
    static const AccountFields fields = {
        AccountField::Name,         AccountField::DefaultShares, AccountField::QBTOptionsLevel,
        AccountField::Firm,         AccountField::OrderCapacity, AccountField::Office,
        AccountField::Notes,        AccountField::NyseVan,       AccountField::ShortLimit,
        AccountField::BuyingPower,  AccountField::MaxFloatBP,    AccountField::ManualShares,
        AccountField::MaxContracts, AccountField::Email,
    };
    return fields;
}

// The fields written by usp_UpdTblAllTraders. Notes is here and in TraderInfoFields, so a change
// of the notes concerns both procedures.
const AccountFields& FormulaFields() {
    static const AccountFields fields = {AccountField::Formula, AccountField::Delta,
                                         AccountField::SubAccount, AccountField::Notes};
    return fields;
}

// The Changed text of a procedure: the parameter names of its changed fields.
QString ChangedText(const AccountFields& changed, const AccountFields& procedureFields,
                    bool formulaNames) {
    // Fields of the other procedure are dropped. With Name, Office and Delta changed, the trader
    // info text is "Name|AccountCode". With Notes and Formula changed, the formula text is
    // "notes|formula", because list() gives the enum's order.
    QStringList names;
    for (AccountField field : changed.list())
        if (procedureFields.contains(field))
            names << (formulaNames && field == AccountField::Notes
                          ? QStringLiteral("notes")
                          : QString::fromLatin1(InfoOf(field).parameter));
    return names.join(QLatin1Char('|'));
}

// The reverse of ChangedText: "Name|AccountCode" becomes the set of Name and Office. Case is
// ignored, so the formula procedure's "notes" finds the table's "Notes". Null or empty text gives
// an empty set, meaning no conflict, and a name outside procedureFields is passed over.
AccountFields ConflictsOf(const QVariant& text, const AccountFields& procedureFields) {
    AccountFields conflicts;
    for (const QString& name : text.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
        for (AccountField field : procedureFields.list())
            if (name.compare(QString::fromLatin1(InfoOf(field).parameter), Qt::CaseInsensitive) ==
                0)
                conflicts.insert(field);
    return conflicts;
}

// The value is a QVariant so that new text and a raw value kept from a load go through the same
// helper; size is the length declared for the parameter.
void text(ado::Command& cmd, const char* name, long size, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

// Integers have a fixed width, so the size is given as 0.
void whole(ado::Command& cmd, const char* name, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adInteger, ado::adParamInput, 0, value);
}

// Goes with the loaded value in the three writes of a single field. The two procedures with
// several fields use Changed and Conflicts instead.
void checked(ado::Command& cmd) {
    cmd.addParameter(QStringLiteral("@CheckLoaded"), ado::adBoolean, ado::adParamInput, 0, true);
}

// Keeps the raw column values, to be sent back as the loaded ones on a save. Some columns differ
// from the parameters in kFields: ShortRequestRateLimit is read for what is written as
// ShortRequestInputLimit, and Email for PrimaryEmail. Platforms, formula, delta, subaccount and
// floating multiple are not in this row and are left untouched; other reads supply them.
void TakeTraderInfo(const ado::Recordset& row, LoadedAccount& loaded) {
    const std::pair<AccountField, const char*> columns[] = {
        {AccountField::Name, "Name"},
        {AccountField::DefaultShares, "DefaultShares"},
        {AccountField::QBTOptionsLevel, "QBTOptionsLevel"},
        {AccountField::Firm, "Firm"},
        {AccountField::AccountType, "AccountType"},
        {AccountField::OrderCapacity, "Ordercapacity"},
        {AccountField::Office, "AccountCode"},
        {AccountField::Notes, "Notes"},
        {AccountField::NyseVan, "NYSE_VAN"},
        {AccountField::ShortLimit, "ShortRequestRateLimit"},
        {AccountField::BuyingPower, "BeginningBalance"},
        {AccountField::MaxFloatBP, "SecondaryMaxFloatingBP"},
        {AccountField::ManualShares, "SecondaryMaxShareQuantity"},
        {AccountField::MaxContracts, "MaxContracts"},
        {AccountField::Email, "Email"},
    };
    for (const auto& [field, column] : columns)
        loaded[field] = ColumnValue(row, column);
}

} // namespace

QString FieldCaption(AccountField field) {
    return QString::fromLatin1(InfoOf(field).caption);
}

// Captions follow the enum's order, whatever order the fields were inserted in.
QString ChangedElsewhereText(const QString& trader, const AccountFields& fields) {
    QStringList captions;
    for (AccountField field : fields.list())
        captions << FieldCaption(field);
    return ChangedElsewhereText(trader, captions);
}

// Takes ready captions, so a caller can also name something that is not an AccountField.
QString ChangedElsewhereText(const QString& trader, const QStringList& captions) {
    return QStringLiteral("These fields of ") + trader +
           QStringLiteral(" were changed by someone else since they were loaded and were not "
                          "saved: ") +
           captions.join(QStringLiteral(", ")) + QStringLiteral(".\r\nLook up ") + trader +
           QStringLiteral(" again to see what is stored.");
}

// Names the fields that did reach the database, so the administrator does not take a stopped save
// for one that wrote nothing.
QString NotStoppedText(const QString& trader, const AccountFields& written) {
    QStringList captions;
    for (AccountField field : written.list())
        captions << FieldCaption(field);
    return QStringLiteral("The save for ") + trader +
           QStringLiteral(" could not be stopped before it wrote; these fields were saved: ") +
           captions.join(QStringLiteral(", ")) + QStringLiteral(".");
}

AccountFields::AccountFields(std::initializer_list<AccountField> fields) {
    for (AccountField field : fields)
        insert(field);
}

bool AccountFields::isEmpty() const {
    for (bool in : in_)
        if (in)
            return false;
    return true;
}

void AccountFields::unite(const AccountFields& other) {
    for (int i = 0; i < kAccountFieldCount; ++i)
        in_[i] = in_[i] || other.in_[i];
}

// Fields only in other have no effect: Name and Firm less Firm and Notes leaves Name.
void AccountFields::subtract(const AccountFields& other) {
    for (int i = 0; i < kAccountFieldCount; ++i)
        in_[i] = in_[i] && !other.in_[i];
}

// The result is a separate list in enum order, so a caller may change the set while walking
// through it.
QList<AccountField> AccountFields::list() const {
    QList<AccountField> fields;
    for (int i = 0; i < kAccountFieldCount; ++i)
        if (in_[i])
            fields << static_cast<AccountField>(i);
    return fields;
}

// Copies only the given fields and leaves the rest as they were, so part of a loaded state can be
// renewed without touching the other fields.
void LoadedAccount::take(const LoadedAccount& other, const AccountFields& fields) {
    for (AccountField field : fields.list())
        (*this)[field] = other[field];
}

// The load, the stored read and the update all take the key from here; if they differed, a saved
// multiple would not be found again.
QString FloatingMultipleKey() {
    return QStringLiteral("BPFloatingMultiple");
}

// Queues the call and pairs it with a reader that turns the result into a row. An unknown trader
// has no row and gives nullopt.
ado::Deferred<std::optional<TraderInfoRow>> LoadTraderInfo(ado::Batch& batch,
                                                           const QString& trader) {
    return {batch.call(QStringLiteral("UAD_GetTraderInfo_v8"), {trader}),
            [](ado::Recordset& rs) -> std::optional<TraderInfoRow> {
                if (rs.eof())
                    return std::nullopt;
                TraderInfoRow row;
                // The row is held in two forms: raw in loaded, for the comparison when saving, and
                // converted in the members below, for use. Saving must send the raw form, because
                // a converted value may no longer equal what is stored.
                TakeTraderInfo(rs, row.loaded);
                row.accountType = ColumnText(rs, "AccountType");
                row.nyseVan = ColumnText(rs, "NYSE_VAN");
                row.shortRequestRateLimit = ColumnText(rs, "ShortRequestRateLimit");
                row.email = ColumnText(rs, "Email");
                row.name = ColumnText(rs, "Name");
                row.optApprLevel = ColumnText(rs, "OptApprLevel");
                row.qbtOptionsLevel = ColumnText(rs, "QBTOptionsLevel");
                row.orderCapacity = ColumnText(rs, "Ordercapacity");
                row.firm = ColumnText(rs, "Firm");
                row.notes = ColumnText(rs, "Notes");
                row.officeName = ColumnText(rs, "OfficeName");
                row.defaultShares = ColumnNumber(rs, "DefaultShares");
                row.beginningBalance = ColumnAmount(rs, "BeginningBalance");
                row.secondaryMaxShareQuantity = ColumnNumber(rs, "SecondaryMaxShareQuantity");
                row.maxContracts = ColumnNumber(rs, "MaxContracts");
                row.equity = ColumnAmount(rs, "equity");
                row.requirement = ColumnAmount(rs, "requirement");
                row.secondaryMaxFloatingBP = ColumnAmount(rs, "SecondaryMaxFloatingBP");
                return row;
            }};
}

ado::Deferred<std::optional<QDateTime>> LastLoginTime(ado::Batch& batch, const QString& trader) {
    return {batch.call(QStringLiteral("UAD_GetLastLoginTime"), {trader}),
            [](ado::Recordset& login) -> std::optional<QDateTime> {
                // A trader without a row and one with a null time are treated alike: there is no
                // last login to show.
                if (login.eof() || login.field(QStringLiteral("LastLoginTime")).isNull())
                    return std::nullopt;
                return login.field(QStringLiteral("LastLoginTime")).toDateTime();
            }};
}

ado::Deferred<qb::Currency> BeginningBalance(ado::Batch& batch, const QString& trader) {
    // The id is bound to the placeholder and does not become part of the SQL text. Without a row
    // the result is a default Currency, so a caller cannot tell a missing trader from one holding
    // that amount.
    return {batch.execute(QStringLiteral("select BeginningBalance from tblUser where TraderID = ?"),
                          {trader}),
            [](ado::Recordset& rs) {
                return rs.eof() ? qb::Currency()
                                : rs.field(QStringLiteral("BeginningBalance")).toCurrency();
            }};
}

// The connection is needed to build the command, while the batch runs it. No row gives an invalid
// QVariant, which can be told apart from an empty platform list.
ado::Deferred<QVariant> ReadAllowedPlatforms(ado::Batch& batch, const ado::Connection& cn,
                                             const QString& trader) {
    ado::Command platforms = StoredProcedure(cn, QStringLiteral("UA_GetAllowedPlatforms"));
    text(platforms, "@traderid", 6, trader);
    return {batch.execute(platforms), [](ado::Recordset& row) {
                return row.eof() ? QVariant() : ColumnValue(row, "AllowedPlatform");
            }};
}

// Formula and delta come back twice: as raw values to send with a later save, and as text and
// number for use. No row gives nullopt.
ado::Deferred<std::optional<AccountFormulaRow>>
ReadAccountFormula(ado::Batch& batch, const ado::Connection& cn, const QString& trader) {
    ado::Command formula = StoredProcedure(cn, QStringLiteral("UAD_GetTraderAccountInfo"));
    text(formula, "@TraderID", 8, trader);
    return {batch.execute(formula), [](ado::Recordset& rs) -> std::optional<AccountFormulaRow> {
                if (rs.eof())
                    return std::nullopt;
                AccountFormulaRow row;
                row.formula = ColumnValue(rs, "Formula");
                row.delta = ColumnValue(rs, "Delta");
                row.subAccount = ColumnValue(rs, "SubAccount");
                row.deltaValue = rs.field(QStringLiteral("Delta")).toDouble();
                row.formulaText = rs.field(QStringLiteral("Formula")).text();
                return row;
            }};
}

// A trader without this setting has no row and gives an invalid QVariant, which differs from a
// stored empty value.
ado::Deferred<QVariant> LoadFloatingMultiple(ado::Batch& batch, const QString& trader) {
    return {
        batch.call(QStringLiteral("usp_ConfigSelect"), {trader, FloatingMultipleKey()}),
        [](ado::Recordset& rs) { return rs.eof() ? QVariant() : ColumnValue(rs, "UserValue"); }};
}

// Reads again what is stored now, in the same raw form that a load keeps, so the two can be
// compared field by field. Four reads are queued here, in this order: trader info, platforms,
// formula and floating multiple. They are put together only when the deferred result is asked for.
ado::Deferred<LoadedAccount> ReadStoredAccount(ado::Batch& batch, const ado::Connection& trading,
                                               const QString& trader) {
    ado::Command info(trading);
    info.setCommandText(QStringLiteral("UAD_GetTraderInfo_v8"));
    info.setCommandType(ado::adCmdStoredProc);
    text(info, "@TraderID", 20, Trim(trader));
    const ado::Queued infoRow = batch.execute(info);
    const auto platforms = ReadAllowedPlatforms(batch, trading, trader);
    const auto formula = ReadAccountFormula(batch, trading, trader);
    ado::Command floating(trading);
    floating.setCommandText(QStringLiteral("usp_ConfigSelect"));
    floating.setCommandType(ado::adCmdStoredProc);
    text(floating, "@TraderID", 8, trader);
    text(floating, "@UserKey", 50, FloatingMultipleKey());
    const ado::Queued floatingRow = batch.execute(floating);
    // Captured by value, because the locals are gone by the time this runs; the queued handles
    // must live on inside the closure.
    return ado::Deferred<LoadedAccount>([=] {
        LoadedAccount stored;
        if (ado::Recordset row = infoRow.recordset(); !row.eof())
            TakeTraderInfo(row, stored);
        stored[AccountField::Platforms] = platforms.get();
        // Without a formula row the three fields keep the state of a new LoadedAccount; the other
        // reads still count.
        if (const std::optional<AccountFormulaRow> row = formula.get()) {
            stored[AccountField::Formula] = row->formula;
            stored[AccountField::Delta] = row->delta;
            stored[AccountField::SubAccount] = row->subAccount;
        }
        if (ado::Recordset row = floatingRow.recordset(); !row.eof())
            stored[AccountField::FloatingMultiple] = ColumnValue(row, "UserValue");
        return stored;
    });
}

// Queues one call for those changed fields that this procedure can write. The new values all go
// along, changed or not; @Changed names the edited ones and the Loaded parameters carry what the
// editor had read. The result holds the procedure's return value and the fields it reported in
// conflict, and the caller must look at both.
ado::Deferred<AccountWrite> UpdateTraderInfo(ado::Batch& batch, const ado::Connection& cn,
                                             const TraderInfoValues& values,
                                             const AccountFields& changed,
                                             const LoadedAccount& loaded) {
    // Works out which changed fields belong to this procedure. With Formula and Notes changed,
    // Notes remains and the call is made; with Formula and Delta changed, nothing remains.
    AccountFields written = TraderInfoFields();
    for (AccountField field : TraderInfoFields().list())
        if (!changed.contains(field))
            written.remove(field);
    // No call is queued in this case, and the caller gets a default AccountWrite.
    if (written.isEmpty())
        return ado::Deferred<AccountWrite>([] { return AccountWrite{}; });
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_UpdateTraderInfo_v8"));
    // Parameters are matched by name here, so each name must be spelled as the procedure declares
    // it.
    cmd.setNamedParameters(true);
    text(cmd, "@TraderID", 8, values.trader);
    text(cmd, "@Name", 50, values.name);
    whole(cmd, "@DefaultShares", values.defaultShares);
    text(cmd, "@AccountCode", 20, values.accountCode);
    // The amount travels exact, as the digits typed.
    cmd.addParameter(QStringLiteral("@BeginningBalance"), ado::adCurrency, ado::adParamInput, 0,
                     QVariant::fromValue(values.beginningBalance));
    // Has no AccountField, so it cannot appear in @Changed or @Conflicts and has no loaded value
    // beside it.
    text(cmd, "@BrSeq", 4, values.brSeq);
    text(cmd, "@Firm", 4, values.firm);
    text(cmd, "@OrderCapacity", 1, values.orderCapacity);
    text(cmd, "@Notes", 255, values.notes);
    whole(cmd, "@SecondaryMaxShareQuantity", values.secondaryMaxShareQuantity);
    whole(cmd, "@SecondaryMaxFloatingBP", values.secondaryMaxFloatingBP);
    whole(cmd, "@QBTOptionsLevel", values.qbtOptionsLevel);
    whole(cmd, "@MaxContracts", values.maxContracts);
    whole(cmd, "@ShortRequestInputLimit", values.shortRequestInputLimit);
    text(cmd, "@NYSE_VAN", 32, values.nyseVan);
    text(cmd, "@PrimaryEmail", 100, values.primaryEmail);

    // Each loaded value below must come from the same field as its new value above: Office for
    // AccountCode, ManualShares for SecondaryMaxShareQuantity, ShortLimit for
    // ShortRequestInputLimit. A wrong pairing would compare unrelated values and report false
    // conflicts or miss real ones.
    text(cmd, "@Changed", 500, ChangedText(changed, TraderInfoFields(), false));
    text(cmd, "@LoadedName", 50, loaded[AccountField::Name]);
    whole(cmd, "@LoadedDefaultShares", loaded[AccountField::DefaultShares]);
    text(cmd, "@LoadedAccountCode", 20, loaded[AccountField::Office]);
    cmd.addParameter(QStringLiteral("@LoadedBeginningBalance"), ado::adCurrency, ado::adParamInput,
                     0, loaded[AccountField::BuyingPower]);
    text(cmd, "@LoadedFirm", 10, loaded[AccountField::Firm]);
    text(cmd, "@LoadedOrderCapacity", 1, loaded[AccountField::OrderCapacity]);
    text(cmd, "@LoadedNotes", 255, loaded[AccountField::Notes]);
    whole(cmd, "@LoadedSecondaryMaxShareQuantity", loaded[AccountField::ManualShares]);
    whole(cmd, "@LoadedSecondaryMaxFloatingBP", loaded[AccountField::MaxFloatBP]);
    whole(cmd, "@LoadedQBTOptionsLevel", loaded[AccountField::QBTOptionsLevel]);
    whole(cmd, "@LoadedMaxContracts", loaded[AccountField::MaxContracts]);
    whole(cmd, "@LoadedShortRequestInputLimit", loaded[AccountField::ShortLimit]);
    text(cmd, "@LoadedNYSE_VAN", 32, loaded[AccountField::NyseVan]);
    text(cmd, "@LoadedPrimaryEmail", 100, loaded[AccountField::Email]);
    cmd.addParameter(QStringLiteral("@Conflicts"), ado::adVarChar, ado::adParamOutput, 500);
    // An output parameter has its value only after the call has run, so it is read inside the
    // deferred part. The closure holds the command itself, since the local one ends with this
    // method. No records are asked for, so the recordset is ignored.
    return {batch.execute(cmd, ado::adExecuteNoRecords), [cmd](ado::Recordset&) {
                AccountWrite write;
                write.returnValue = ReturnValueOf(cmd);
                write.conflicts = ConflictsOf(cmd.parameter(QStringLiteral("@Conflicts")).value(),
                                              TraderInfoFields());
                return write;
            }};
}

// Runs at once on the connection, not in a batch, and returns the fields the procedure reported as
// changed by someone else; an empty set means none. Unlike UpdateTraderInfo it makes the call even
// when no formula field is in changed, so the caller decides whether it is needed.
AccountFields UpdateAccountFormula(const ado::Connection& cn, const FormulaValues& values,
                                   const AccountFields& changed, const LoadedAccount& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_UpdTblAllTraders"));
    text(cmd, "@TraderID", 8, values.trader);
    // The new and the loaded formula are sent with the same 10 and 2, so the two are compared in
    // the same form.
    AddNumeric(cmd, QStringLiteral("@formula"), values.formula, 10, 2);
    whole(cmd, "@Delta", values.delta);
    text(cmd, "@subacct", 1, values.subacct);
    text(cmd, "@notes", 500, values.notes);
    // True selects the lower-case "notes", the name this procedure uses for a field that kFields
    // calls "Notes".
    text(cmd, "@Changed", 100, ChangedText(changed, FormulaFields(), true));
    AddNumeric(cmd, QStringLiteral("@LoadedFormula"), loaded[AccountField::Formula], 10, 2);
    whole(cmd, "@LoadedDelta", loaded[AccountField::Delta]);
    text(cmd, "@LoadedSubacct", 1, loaded[AccountField::SubAccount]);
    text(cmd, "@LoadedNotes", 255, loaded[AccountField::Notes]);
    cmd.addParameter(QStringLiteral("@Conflicts"), ado::adVarChar, ado::adParamOutput, 100);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return ConflictsOf(cmd.parameter(QStringLiteral("@Conflicts")).value(), FormulaFields());
}

// The loaded type goes along so that the procedure can notice a change made since. Its return
// value is passed on as it is, and the caller has to interpret it.
int32_t UpdateAccountType(const ado::Connection& cn, const QString& trader,
                          const QString& accountType, const QVariant& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_UpdateAcctTypeinAddress70A_V2"));
    text(cmd, "@Trader", 15, trader);
    // Sent without a value, since this write concerns the type alone.
    text(cmd, "@Account", 20, QVariant());
    text(cmd, "@AccountType", 3, accountType);
    checked(cmd);
    text(cmd, "@LoadedAccountType", 3, loaded);
    cmd.execute();
    return ReturnValueOf(cmd);
}

// Replaces the whole list: platformList is one text of up to 50 characters, not a single platform
// to add. The loaded list must be the raw value from ReadAllowedPlatforms, and the caller
// interprets the return value.
int32_t SetAllowedPlatforms(const ado::Connection& cn, const QString& trader,
                            const QString& platformList, const QVariant& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_SetAllowedPlatforms"));
    text(cmd, "@Trader", 15, trader);
    text(cmd, "@AllowedPlatform", 50, platformList);
    checked(cmd);
    text(cmd, "@LoadedAllowedPlatform", 50, loaded);
    cmd.execute();
    return ReturnValueOf(cmd);
}

// Writes the setting that LoadFloatingMultiple reads, under the same key. True only for a return
// value of 0; any other means the value was not accepted as saved. A database error is thrown, not
// returned as false.
bool UpdateFloatingMultiple(const ado::Connection& cn, const QString& trader, const QString& value,
                            const QVariant& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_ConfigUpdate"));
    text(cmd, "@TraderID", 8, trader);
    text(cmd, "@UserKey", 50, FloatingMultipleKey());
    text(cmd, "@UserValue", 3000, value);
    checked(cmd);
    text(cmd, "@LoadedUserValue", 3000, loaded);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(cmd) == 0;
}

// Asks the database whether an amount is within the limit for the firm, trader and type. The
// amount travels as currency, so it is not rounded through a double.
ado::Deferred<bool> MaxBPThresholdAccepts(ado::Batch& batch, const ado::Connection& cn,
                                          const QString& firm, const QString& trader,
                                          const QString& bpType, Currency amount) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_CheckMaxBPThreshold"));
    text(cmd, "@Firm", 4, firm);
    text(cmd, "@Traderid", 6, trader);
    text(cmd, "@BPType", 1, bpType);
    cmd.addParameter(QStringLiteral("@BPAmount"), ado::adCurrency, ado::adParamInput, 0,
                     QVariant::fromValue(amount));
    cmd.addParameter(QStringLiteral("@BPStatus"), ado::adVarChar, ado::adParamOutput, 10);
    const ado::Queued call = batch.execute(cmd, ado::adExecuteNoRecords);
    return ado::Deferred<bool>([call, cmd] {
        // The call's result is taken before its output parameter is read; there are no rows to
        // look at.
        call.recordset();
        // Only ACCEPT, in upper or lower case, lets the amount through. A null, empty or different
        // status counts as a refusal.
        return cmd.parameter(QStringLiteral("@BPStatus")).value().toString().toUpper() ==
               QLatin1String("ACCEPT");
    });
}

// The same check for a caller without a batch of its own. It goes through the queued form, so both
// judge the status alike. References are enough in the closure, because RunAlone gives back the
// finished answer before the arguments go.
bool MaxBPThresholdAccepts(const ado::Connection& cn, const QString& firm, const QString& trader,
                           const QString& bpType, Currency amount) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) {
        return MaxBPThresholdAccepts(batch, cn, firm, trader, bpType, amount);
    });
}

// Writes the address over the web connection, in addition to the @PrimaryEmail of
// UpdateTraderInfo. No loaded value is sent, so a change by someone else is not detected by this
// call.
int32_t UpdatePrimaryEmail(const ado::Connection& web, const QString& trader,
                           const QString& email) {
    ado::Command cmd = StoredProcedure(web, QStringLiteral("usp_OfficeContactUpdate_V2"));
    text(cmd, "@TraderID", 15, trader);
    text(cmd, "@PrimaryEmail", 100, email);
    cmd.execute();
    return ReturnValueOf(cmd);
}

} // namespace qb::account
