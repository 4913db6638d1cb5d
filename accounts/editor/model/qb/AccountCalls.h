#pragma once
// The Account section's database calls. A save writes only the fields the
// administrator changed and sends with each the value the section loaded:
// the procedures compare it with the stored one under the trader's row lock,
// in the save's transaction, and a field someone else changed since is not
// written but named among the conflicts.
#include "ado/Ado.h"
#include "qb/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>

namespace qb::account {

// The section's fields as a save writes them.
enum class AccountField {
    Name,
    DefaultShares,
    QBTOptionsLevel,
    Firm,
    AccountType,
    OrderCapacity,
    Office,
    Notes,
    NyseVan,
    Platforms,
    ShortLimit,
    Email,
    BuyingPower,
    MaxFloatBP,
    ManualShares,
    MaxContracts,
    Formula,
    Delta,
    SubAccount,
    FloatingMultiple,
};
inline constexpr int kAccountFieldCount = static_cast<int>(AccountField::FloatingMultiple) + 1;

// The caption the section shows beside the field ("Capacity", "Max Order Size").
QString FieldCaption(AccountField field);

// A set of fields, in the order of AccountField.
class AccountFields;
// The box after a save that left fields someone else had changed since the
// load: it names them by their captions.
QString ChangedElsewhereText(const QString& trader, const AccountFields& fields);
// The same box for fields named by their captions (another section's).
QString ChangedElsewhereText(const QString& trader, const QStringList& captions);
// A save asked to stop after its writes had gone out: what it wrote.
QString NotStoppedText(const QString& trader, const AccountFields& written);

class AccountFields {
public:
    AccountFields() = default;
    AccountFields(std::initializer_list<AccountField> fields);
    bool contains(AccountField field) const { return in_[index(field)]; }
    bool isEmpty() const;
    void insert(AccountField field) { in_[index(field)] = true; }
    void remove(AccountField field) { in_[index(field)] = false; }
    void unite(const AccountFields& other);
    void subtract(const AccountFields& other);
    QList<AccountField> list() const;

private:
    static int index(AccountField field) { return static_cast<int>(field); }
    std::array<bool, kAccountFieldCount> in_{};
};

// The stored values the section loaded (Null as an invalid QVariant, also
// for a record the trader has none of): what a save compares with.
class LoadedAccount {
public:
    const QVariant& operator[](AccountField field) const { return values_[index(field)]; }
    QVariant& operator[](AccountField field) { return values_[index(field)]; }
    // Takes the fields of `fields` from `other`.
    void take(const LoadedAccount& other, const AccountFields& fields);
    void clear() { values_ = {}; }

private:
    static int index(AccountField field) { return static_cast<int>(field); }
    std::array<QVariant, kAccountFieldCount> values_{};
};

// ------------------------------------------------------------ reads

// The account row as the section shows it: texts as stored (Null as empty),
// numbers none for Null; and the values a save compares with.
struct TraderInfoRow {
    LoadedAccount loaded; // the fields of the account row
    QString accountType;
    QString nyseVan;
    QString shortRequestRateLimit;
    QString email;
    QString name;
    QString optApprLevel;
    QString qbtOptionsLevel;
    QString orderCapacity;
    QString firm;
    QString notes; // stored form
    QString officeName;
    std::optional<double> defaultShares;
    std::optional<Currency> beginningBalance;
    std::optional<double> secondaryMaxShareQuantity;
    std::optional<double> maxContracts;
    std::optional<Currency> equity;
    std::optional<Currency> requirement;
    std::optional<Currency> secondaryMaxFloatingBP;
};
// The section's reads are queued on a batch, so that its load sends them together.
// UAD_GetTraderInfo_v8; none for a trader without an account row.
ado::Deferred<std::optional<TraderInfoRow>> LoadTraderInfo(ado::Batch& batch,
                                                           const QString& trader);
// UAD_GetLastLoginTime; none when no login is recorded.
ado::Deferred<std::optional<QDateTime>> LastLoginTime(ado::Batch& batch, const QString& trader);
// The trader's stored buying power (tblUser's BeginningBalance): 0 without a
// row; a Null raises Invalid use of Null.
ado::Deferred<qb::Currency> BeginningBalance(ado::Batch& batch, const QString& trader);
// UA_GetAllowedPlatforms: the stored list ("QB|W|M"); invalid for none.
ado::Deferred<QVariant> ReadAllowedPlatforms(ado::Batch& batch, const ado::Connection& cn,
                                             const QString& trader);

// UAD_GetTraderAccountInfo's buying-power formula.
struct AccountFormulaRow {
    QVariant formula; // as stored: what a save compares with
    QVariant delta;
    QVariant subAccount;
    QString formulaText; // the formula as the section shows it
    double deltaValue = 0;
};
// None when the trader has no formula row.
ado::Deferred<std::optional<AccountFormulaRow>>
ReadAccountFormula(ado::Batch& batch, const ado::Connection& cn, const QString& trader);
// The floating buying-power multiple as stored (usp_ConfigSelect); invalid for none.
ado::Deferred<QVariant> LoadFloatingMultiple(ado::Batch& batch, const QString& trader);

// The trader's stored values on the trading database (the e-mail as the
// trader's contact holds it), read as the section loads them.
ado::Deferred<LoadedAccount> ReadStoredAccount(ado::Batch& batch, const ado::Connection& trading,
                                               const QString& trader);

// The configuration key of the floating buying-power multiple.
QString FloatingMultipleKey();

// UA_CheckMaxBPThreshold: true when the firm's maximum takes the amount of
// type "R" (the account) or "S" (the formula's static buying power).
bool MaxBPThresholdAccepts(const ado::Connection& cn, const QString& firm, const QString& trader,
                           const QString& bpType, Currency amount);
ado::Deferred<bool> MaxBPThresholdAccepts(ado::Batch& batch, const ado::Connection& cn,
                                          const QString& firm, const QString& trader,
                                          const QString& bpType, Currency amount);

// ------------------------------------------------------------ writes

// UAD_UpdateTraderInfo_v8's values as the save converts the boxes.
struct TraderInfoValues {
    QString trader;
    QString name;
    QVariant defaultShares;
    QVariant accountCode; // Null: the office stays
    Currency beginningBalance;
    QVariant brSeq;
    QString firm;
    QString orderCapacity;
    QString notes; // stored form
    QVariant secondaryMaxShareQuantity;
    QVariant secondaryMaxFloatingBP;
    QVariant qbtOptionsLevel;
    QVariant maxContracts;
    QVariant shortRequestInputLimit;
    QString nyseVan;
    QString primaryEmail; // the trading database's copy of what the web database took
};

struct AccountWrite {
    int32_t returnValue = 0;
    AccountFields conflicts; // changed by someone else since loaded: not written
};

// Writes the changed fields of the account row (those of `changed` that the
// procedure holds; no call when none is). Return value 0 done; 1 unknown
// trader, 2 unknown office, 3 unknown firm (nothing written).
ado::Deferred<AccountWrite> UpdateTraderInfo(ado::Batch& batch, const ado::Connection& cn,
                                             const TraderInfoValues& values,
                                             const AccountFields& changed,
                                             const LoadedAccount& loaded);

// The formula's values as the save converts its boxes.
struct FormulaValues {
    QString trader;
    double formula = 0;
    int32_t delta = 0;
    QString subacct; // "Y" or "N"
    QString notes;   // stored form
};
// Writes the changed ones of Formula, Delta, SubAccount and Notes; the
// answer names those changed by someone else.
AccountFields UpdateAccountFormula(const ado::Connection& cn, const FormulaValues& values,
                                   const AccountFields& changed, const LoadedAccount& loaded);

// The return values of the single-field writes below.
inline constexpr int32_t kChangedSinceLoaded = 3;
// 0 done, 1 unknown trader, 2 unknown type, kChangedSinceLoaded.
int32_t UpdateAccountType(const ado::Connection& cn, const QString& trader,
                          const QString& accountType, const QVariant& loaded);
// 0 done, 1 unknown trader, 2 unknown code, kChangedSinceLoaded.
int32_t SetAllowedPlatforms(const ado::Connection& cn, const QString& trader,
                            const QString& platformList, const QVariant& loaded);
// true when written, false when the value was changed by someone else.
bool UpdateFloatingMultiple(const ado::Connection& cn, const QString& trader, const QString& value,
                            const QVariant& loaded);

// usp_OfficeContactUpdate_V2 on the web database: 0 refused, else saved.
// The trading database's copy, written with the account row, is what a
// later save compares with.
int32_t UpdatePrimaryEmail(const ado::Connection& web, const QString& trader, const QString& email);

} // namespace qb::account
