#pragma once
// The Account section's operations: its load, the reads its save checks
// with, and the save's writes with their record.
#include "qb/Access.h"
#include "qb/AccountCalls.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace qb::account {

// The parts of the account's load, each read with its own failure.
enum class AccountPart { Info = 1, LastLogin, Floating, Formula, Platforms };
struct AccountRead {
    using Part = AccountPart;
    std::optional<TraderInfoRow> info; // none: no account row
    // The parts after the account row are taken when it was found, and those
    // after the last login when that was read.
    std::optional<QDateTime> lastLogin;
    QVariant floating;
    // Not read for a trader whose subcategory is "inv".
    std::optional<AccountFormulaRow> formula;
    QVariant platforms;
};
// Done with the parts that failed in failedParts().
Outcome<AccountRead> ReadAccount(const Access& access, const QString& trader, bool withFormula);

struct SaveChecksInput {
    QString firm; // as shown, trimmed
    QString trader;
    std::optional<QString> formulaDelta; // the static buying power to check, a number text
    std::optional<Currency> buyingPower; // a changed buying power
    bool mayRaise = false;               // the right to raise it
};
// The reads a save checks with, each with its own failure.
enum class SaveCheckPart { FormulaThreshold = 1, StoredBalance, BuyingPowerThreshold };
struct SaveChecks {
    using Part = SaveCheckPart;
    std::optional<bool> formulaThreshold; // asked: the firm's maximum takes the delta
    Currency storedBalance;
    // Asked when the buying power may change (raised with the right, or lowered).
    std::optional<bool> buyingPowerThreshold;
};
// The firm's maxima on the backup database, the stored buying power on the
// current one; done with the reads that failed in failedParts() (SaveCheckPart).
Outcome<SaveChecks> CheckAccountSave(const Access& access, const SaveChecksInput& in);

struct AccountSaveInput {
    QString user;
    AccountFields changes;
    AccountFields formulaChanges;
    FormulaValues formula;
    QString floatingValue;
    QString email;
    QString accountType;
    QString platformList;
    TraderInfoValues info;
    std::array<QString, kAccountFieldCount> texts; // each field as its record line names it
    LoadedAccount loaded;
};
struct AccountSaveRun {
    AccountFields written;   // what was written
    AccountFields conflicts; // changed by someone else since the load: not written
    QString emailFailure;    // the web database did not take the e-mail (".", or ": " + why)
    LoadedAccount stored;    // what the trading database holds now
    // The trading database did not commit after the web database had taken
    // the e-mail: nothing is written there (written is empty), and the
    // e-mail the web database holds is recorded on its own, unless
    // webRecordFailure (": " + why) says it could not be.
    std::optional<DbFailure> tradingLost;
    QString webRecordFailure;
    // With tradingLost: whether the trading database committed could not be
    // learned (its link was lost at the commit and it could not be asked);
    // whether the web database had committed the e-mail.
    bool tradingUnknown = false;
    bool webSaved = false;
};
// The writes and their record in one transaction; the web database's
// e-mail in its own, committed between the trading part's last write and
// its commit. An e-mail the web database did not commit is written nowhere
// and named in emailFailure; a trading commit that fails after it is told
// by tradingLost. A trading commit whose link was lost is asked about on a
// connection apart, also when the save was cancelled: done when it went
// through, tradingLost with tradingUnknown when that cannot be learned.
// Refused when a procedure refuses a write: nothing of the section is
// written.
Outcome<AccountSaveRun> SaveAccount(const Access& access, const AccountSaveInput& in);

} // namespace qb::account
