#pragma once
// The Links section's texts.
#include "qb/Outcome.h"

#include <QString>
#include <optional>

namespace qb::links {

inline constexpr int kMaxDescription = 50;

// The description as it is sent: trimmed, then its first 50 characters.
QString LinkDescription(const QString& typed);

// "Process new Link with Source ID: ..., Account ID: ..., description : ...?"
QString AddLinkQuestion(const QString& source, const QString& account, const QString& description);

// The fields of a new link a refusal names.
enum class LinkField { Source = 1, Account };
// A new link needs a trader looked up and an account typed (both trimmed).
std::optional<FieldRefusal<LinkField>> NewLinkRefusal(const QString& source,
                                                      const QString& account);

// What usp_MultiAccountCreate_V2's return value refuses; none: the link was written.
std::optional<Outcome<>::Refusal> AddLinkRefusal(int returnValue, const QString& source,
                                                 const QString& account);

} // namespace qb::links
