#pragma once
// The account editor's own database calls: the trader lookup, the account
// status and disabling a trader.
#include "ado/Ado.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

// UAD_LookupTrader_V3: the traders whose id or name matches what was typed,
// as far as the administrator may see them, handed over in batches (columns
// TraderId and TraderName); false when stopped (as Command::stream).
bool StreamTraderLookup(ado::Connection& cn, const QString& typed, const QString& admin,
                        const std::function<bool(const ado::Rows&)>& onBatch);
// The same as a job for a query that runs off the GUI thread on a connection of its own.
using StreamJob =
    std::function<bool(ado::Connection& cn, const std::function<bool(const ado::Rows&)>& onBatch)>;
StreamJob TraderLookupJob(const QString& typed, const QString& admin);

// UAD_LoadAccountStatus's row, its texts trimmed.
struct AccountStatusRow {
    QString traderAccount;
    QString subCategory;
    QString subAccount;
    QString closed; // "T", "F" in capitals; empty for Null
};
// None for a trader without one; a Null account, subcategory or subaccount raises.
std::optional<AccountStatusRow> LoadAccountStatus(ado::Connection& cn, const QString& trader);
ado::Deferred<std::optional<AccountStatusRow>> LoadAccountStatus(ado::Batch& batch,
                                                                 const QString& trader);

// UAD_DisableID's return value: below 0 when the trader was not disabled.
int32_t DisableTrader(ado::Connection& cn, const QString& trader);

} // namespace qb
