#pragma once
// The Links section's texts.
#include <QString>

namespace qb::links {

inline constexpr int kMaxDescription = 50;

// The description as it is sent: trimmed, then its first 50 characters.
QString LinkDescription(const QString& typed);

// "Process new Link with Source ID: ..., Account ID: ..., description : ...?"
QString AddLinkQuestion(const QString& source, const QString& account, const QString& description);

struct Outcome {
    bool done = false; // the link was written
    QString text;
    int style = 0; // message box style (icon)
};

// The box that follows usp_MultiAccountCreate_V2's return value.
Outcome AddLinkOutcome(int returnValue, const QString& source, const QString& account);

} // namespace qb::links
