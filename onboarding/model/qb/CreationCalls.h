#pragma once
// The procedure calls of one new trader id's steps, each judged by the rule
// of the copy calls with its own accepted return values, and the texts that
// tell what became of an id whose steps did not all succeed; and the new
// user wizard's calls.
#include "qb/CopyCalls.h"
#include "qb/RowsSoFar.h"

#include <QStringList>
#include <array>

namespace qb {

struct OfficeRecord;

// ---------------------------------------------------------------- steps

// The steps on the trading database (the current connection) unless named.
// sp_copy_user: the new id as a copy of the account source.
CallOutcome CopyUser(ado::Connection& cn, const QString& source, const QString& id);
// usp_OfficeContactUpdate_V2 on the web database connection.
CallOutcome SetPrimaryEmail(ado::Connection& cnWeb, const QString& id, const QString& email);
// usp_UpdateTraderInfo_V4. Leaves the connection's errors for the error box
// the run shows.
struct TraderInfo {
    QString id, password, name, account, firm, nyseVan;
};
CallOutcome UpdateTraderInfo(ado::Connection& cn, const TraderInfo& info,
                             const OfficeRecord& office);
// The account update refused the password, as a password reset refuses it
// (the characters that frame the platform's messages, or the rules).
bool PasswordRefused(const CallOutcome& update);
// usp_Zarnix_ConsentNewTrader on the historic database.
CallOutcome RecordConsent(ado::Connection& historic, const QString& id);
// usp_CreateFuturesTrader
CallOutcome CreateFuturesTrader(ado::Connection& cn, const QString& id,
                                const QString& futuresAccount);
// UAD_InsertTraderMarketClass
CallOutcome SetTraderClassification(ado::Connection& cn, const QString& id,
                                    const QString& classification);
// usp_AdminServersDuplicate
CallOutcome AdminServersDuplicate(ado::Connection& cn, const QString& destTrader,
                                  const QString& sourceTrader);

// ---------------------------------------------------------------- the wizard

// UA_GetUsers: every user id, trimmed.
RowsSoFar<QString> KnownUserIds(ado::Connection& cn);

// The settings kinds a new trader takes from a source of its own, in the
// order UA_CreateNewTrader takes them.
inline constexpr std::array<const char*, 6> kNewTraderKinds = {
    "SERVERS", "CONFIG", "TRADING", "LAYOUT", "KEYBOARD MAPPING", "KEYBOARD MAPPING AND CONFIG"};
enum class WizardField;
struct NewTrader {
    using Field = WizardField;
    QString id;
    QString fullName;
    QString password;
    QString allFromOne; // the one source of every kind, when allFlag is set
    bool allFlag = false;
    QString accountCode;
    QString accountNumber;
    QString accountSource;
    std::array<QString, kNewTraderKinds.size()> sources; // by kind; empty with allFlag
};
// UA_CreateNewTrader's return value: 0 created.
int32_t InsertNewTrader(ado::Connection& cn, const NewTrader& trader);

// ---------------------------------------------------------------- outcomes

// What stays done of an id that was not created: its steps on the trading
// database are undone with it, those on the web and historic databases stay.
struct KeptSteps {
    QString email;        // set in the web database; empty when not
    bool consent = false; // recorded in the historic database
    bool any() const { return !email.isEmpty() || consent; }
};
// "Trader id X was not created: nothing of it was kept in the trading
// database", then what stays done elsewhere.
QString NotCreatedText(const QString& id, const KeptSteps& kept);
// The failure box's account of a run: the ids created, the one that failed,
// the ids not tried.
QString CreationRunFailedText(const QStringList& created, const QString& failed,
                              const KeptSteps& kept, const QStringList& notTried);

} // namespace qb
