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

struct AccountRead {
    Outcome<std::optional<TraderInfoRow>> info = Outcome<std::optional<TraderInfoRow>>::Done();
    // The reads after the account row run when it was found, and those
    // after the last login when that was read.
    std::optional<Outcome<std::optional<QDateTime>>> lastLogin;
    std::optional<Outcome<QVariant>> floating;
    // Not read for a trader whose subcategory is "inv".
    std::optional<Outcome<std::optional<AccountFormulaRow>>> formula;
    std::optional<Outcome<QVariant>> platforms;
};
Outcome<AccountRead> ReadAccount(const Access& access, const QString& trader, bool withFormula);

struct SaveChecksInput {
    QString firm; // as shown, trimmed
    QString trader;
    std::optional<Currency> formulaDelta; // the static buying power to check
    std::optional<Currency> buyingPower;  // a changed buying power
    bool mayRaise = false;                // the right to raise it
};
struct SaveChecks {
    std::optional<Outcome<bool>> formulaThreshold; // the firm's maximum takes the delta
    Outcome<Currency> storedBalance = Outcome<Currency>::Done();
    // Asked when the buying power may change (raised with the right, or lowered).
    std::optional<Outcome<bool>> buyingPowerThreshold;
};
// The firm's maxima on the backup database, the stored buying power on the
// current one; each read with its own failure.
SaveChecks CheckAccountSave(const Access& access, const SaveChecksInput& in);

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
// A write the procedures refused: its box; nothing of the section is written.
struct StopBox {
    QString text;
    int style = 0;
    QString title;
};
struct AccountSaveRun {
    std::optional<StopBox> stop;
    AccountFields written;   // what was written
    AccountFields conflicts; // changed by someone else since the load: not written
    QString emailFailure;    // the web database did not take the e-mail (".", or ": " + why)
    LoadedAccount stored;    // what the trading database holds now
};
// The writes and their record in one transaction; the web database's
// e-mail in its own, committed just before it. An e-mail the web database
// did not commit is written nowhere and named in emailFailure.
Outcome<AccountSaveRun> SaveAccount(const Access& access, const AccountSaveInput& in);

} // namespace qb::account
