/*
 * Runs the database work behind the trader overview, margin calls and account links, each function
 * handing OnDatabase a lambda that receives the connection. The reads name Db::Backup, while
 * adding or removing a link names Db::Current. Nothing is kept between calls; results, failed
 * parts and refusals travel back in the Outcome.
 */
#include "qb/SectionOperations.h"

#include "qb/DbBatches.h"
#include "qb/LinkRules.h"
#include "qb/SectionReads.h"

namespace qb {

namespace overview {
Outcome<OverviewRead> ReadOverview(const Access& access, const QString& trader, bool withLogins,
                                   bool withStatus) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        // The logins go with the row and are taken only when it was found.
        ado::Batch batch(cn);
        // The outer optional tells a status nobody asked for from a queued one; only a queued one
        // is taken below.
        std::optional<ado::Deferred<std::optional<AccountStatusRow>>> status;
        if (withStatus)
            status = LoadAccountStatus(batch, trader);
        const auto row = LoadTraderOverview(batch, cn, trader);
        std::optional<ado::Deferred<QList<FrontEndLogin>>> logins;
        if (withLogins)
            logins = LoggedInFrontEnds(batch, cn, trader);
        // The loads above are only queued, so their results must not be taken before this call.
        batch.run();
        OverviewRead read;
        Outcome<OverviewRead>::Failures failed;
        if (status)
            TakePart(read.status, *status, cn, failed, OverviewPart::Status);
        // Taken without TakePart, so a failure here is not listed in failed as one of the status
        // or logins is.
        read.row = row.get();
        if (read.row && logins)
            TakePart(read.logins, *logins, cn, failed, OverviewPart::Logins);
        return Outcome<OverviewRead>::Done(std::move(read), std::move(failed));
    });
}
} // namespace overview

namespace margin {
Outcome<MarginCalls> ReadMarginCalls(const Access& access, const QString& trader, bool equity,
                                     bool futures) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        MarginCalls calls;
        // A kind not asked for keeps its default; with both flags false nothing is loaded.
        if (equity)
            calls.equity = LoadEquityCalls(cn, trader);
        if (futures)
            calls.futures = LoadFuturesCalls(cn, trader);
        return calls;
    });
}
} // namespace margin

namespace links {
Outcome<std::optional<QList<LinkRow>>> ReadTraderLinks(const Access& access,
                                                       const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return ReadLinks(cn, trader); });
}

Outcome<Nothing> AddLink(const Access& access, const QString& source, const QString& account,
                         const QString& description) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // CreateLink runs first, as the argument, so a refusal here comes after the database call
        // and is drawn from its answer.
        if (const std::optional<Outcome<>::Refusal> refused =
                AddLinkRefusal(CreateLink(cn, source, account, description), source, account))
            return Outcome<Nothing>::Refused(*refused);
        return Outcome<Nothing>::Done();
    });
}

Outcome<Nothing> RemoveLink(const Access& access, int32_t linkId) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // A false answer is told as a refusal, not as a failed part.
        if (!DeleteLink(cn, linkId))
            return Outcome<Nothing>::Refused(QStringLiteral("Deletion failed."));
        return Outcome<Nothing>::Done();
    });
}
} // namespace links

} // namespace qb
