#pragma once
// The operations of the Overview, Margin Calls and Links sections.
#include "qb/Access.h"
#include "qb/EditorCalls.h"
#include "qb/SectionCalls.h"

#include <optional>

namespace qb {

namespace overview {
// The reads of the overview that fail on their own.
enum class OverviewPart { Logins = 1, Status };
struct OverviewRead {
    using Part = OverviewPart;
    std::optional<TraderOverview> row; // none: the trader has no overview
    // Read only when asked for and the row was found.
    std::optional<QList<FrontEndLogin>> logins;
    // The account status, read first when asked for (none: the trader has none).
    std::optional<AccountStatusRow> status;
};
// Done with the reads that failed in failedParts().
Outcome<OverviewRead> ReadOverview(const Access& access, const QString& trader, bool withLogins,
                                   bool withStatus = false);
} // namespace overview

namespace margin {
struct MarginCalls {
    std::optional<QList<EquityCall>> equity;   // read when asked for
    std::optional<QList<FuturesCall>> futures; // read when asked for
};
Outcome<MarginCalls> ReadMarginCalls(const Access& access, const QString& trader, bool equity,
                                     bool futures);
} // namespace margin

namespace links {
// None when the procedure refuses.
Outcome<std::optional<QList<LinkRow>>> ReadTraderLinks(const Access& access, const QString& trader);
// Refused with what usp_MultiAccountCreate_V2's return value refuses.
Outcome<Nothing> AddLink(const Access& access, const QString& source, const QString& account,
                         const QString& description);
// Refused when the link was not deleted.
Outcome<Nothing> RemoveLink(const Access& access, int32_t linkId);
} // namespace links

} // namespace qb
