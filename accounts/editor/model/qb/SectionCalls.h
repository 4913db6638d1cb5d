#pragma once
// The database calls of the Margin Calls, Overview and Links sections.
#include "qb/MarginCallText.h"

#include "ado/Ado.h"
#include "qb/Currency.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace qb {

namespace margin {
// UAd_MarginCallToday: the trader's equity margin calls of today.
QList<EquityCall> LoadEquityCalls(ado::Connection& cn, const QString& trader);
// UAd_FuturesMarginCallToday: his futures margin calls of today.
QList<FuturesCall> LoadFuturesCalls(ado::Connection& cn, const QString& trader);
} // namespace margin

namespace overview {
// UAD_LoadTraderOverview's row: texts trimmed, Null as empty; the balances
// none for Null.
struct TraderOverview {
    QString traderName;
    QString oldAcct;
    QString subAccount;
    QString oldBranch;
    QString oldRep;
    QString primaryEmail;
    QString secondaryEmail;
    QString homePhone;
    QString officePhone;
    QString cellPhone;
    QString compName;
    QString principal;
    QString workPhone;
    QString email;
    QString officeName;
    QString currentQuoteServer;
    QString currentExecutor;
    std::optional<Currency> beginningBalance;
    std::optional<Currency> equity;
    std::optional<Currency> requirement;
};
// None for a trader without one.
ado::Deferred<std::optional<TraderOverview>>
LoadTraderOverview(ado::Batch& batch, const ado::Connection& cn, const QString& trader);

struct FrontEndLogin {
    QString version;
    QString host;
    QString lastActionTime;
};
// UAD_TraderFrontEnds: the front ends the trader is logged in at (more
// logins than logouts), in the procedure's order.
ado::Deferred<QList<FrontEndLogin>> LoggedInFrontEnds(ado::Batch& batch, const ado::Connection& cn,
                                                      const QString& trader);
} // namespace overview

namespace links {
struct LinkRow {
    QString linkId;
    QString sourceTraderId;
    QString traderId;
    QString description;
};
// usp_MultiAccountRead_v2: the trader's links; none when the procedure
// refuses (a return value other than 0).
std::optional<QList<LinkRow>> ReadLinks(ado::Connection& cn, const QString& trader);
// usp_MultiAccountCreate_V2's return value (see AddLinkOutcome).
int32_t CreateLink(ado::Connection& cn, const QString& source, const QString& account,
                   const QString& description);
// usp_MultiAccountDelete: true when the link was deleted.
bool DeleteLink(ado::Connection& cn, int32_t linkId);
} // namespace links

} // namespace qb
