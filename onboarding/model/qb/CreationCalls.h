#pragma once
// The procedure calls of one new trader id's steps, each judged by the rule
// of the copy calls with its own accepted return values, and the texts that
// tell what became of an id whose steps did not all succeed.
#include "qb/CopyCalls.h"

#include <QStringList>

namespace qb {

struct OfficeRecord;

// ---------------------------------------------------------------- steps

// sp_copy_user on cnCurrent: the new id as a copy of the account source.
CallOutcome CopyUser(const QString& source, const QString& id);
// usp_OfficeContactUpdate_V2 on the web database connection.
CallOutcome SetPrimaryEmail(ado::Connection& cnWeb, const QString& id, const QString& email);
// usp_UpdateTraderInfo_V4 on cnCurrent. Leaves the connection's errors for
// the error box the run shows.
struct TraderInfo {
    QString id, password, name, account, firm, nyseVan;
};
CallOutcome UpdateTraderInfo(const TraderInfo& info, const OfficeRecord& office);
// usp_Zarnix_ConsentNewTrader on cnHistoric.
CallOutcome RecordConsent(const QString& id);
// usp_CreateFuturesTrader on cnCurrent.
CallOutcome CreateFuturesTrader(const QString& id, const QString& futuresAccount);
// UAD_InsertTraderMarketClass on cnCurrent.
CallOutcome SetTraderClassification(const QString& id, const QString& classification);
// usp_AdminServersDuplicate on cnCurrent.
CallOutcome AdminServersDuplicate(const QString& destTrader, const QString& sourceTrader);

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
