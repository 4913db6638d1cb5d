#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// A run of n blanks; empty for 0 or less.
QString PadSpaces(int16_t n);

// A dotted IPv4 address: four pieces, each a whole number 0..255 (blanks
// around a piece and leading zeros are accepted).
bool IsValidIP(const QString& text);

// The console's wildcard match, letter case counting: "*" any run of
// characters, "?" any one, "#" any digit, "[abc]" / "[a-z]" one of the listed
// characters, "[!...]" one not listed. A malformed pattern (an unclosed "[",
// a range running backwards) matches nothing.
bool Like(const QString& text, const QString& pattern);

// An e-mail address of the usual form: a name of letters, digits and
// . _ % + ' -, then "@" and a domain of at least two dotted parts of letters,
// digits and hyphens ("A|B@C%D" is none).
bool IsEmailAddress(const QString& text);
// How a box that wants such an address says so: "<field> must be an address
// such as name@example.com".
QString EmailAddressRuleText(const QString& field);

// A symbol as the platform writes one: capitals A to Z, digits and the marks
// symbols carry (. / - ! ^ + = # $ &); no blank, no other letter, none of the
// characters that frame its messages. An empty text is none.
bool IsSymbolText(const QString& text);
// The sentence that refuses a text IsSymbolText does not take.
QString SymbolRuleText();

// Names for a sentence: "ALICE", "ALICE and BOB", "ALICE, BOB and CAROL";
// more than three as their count and `plural` ("5 traders").
QString NamesInWords(const QStringList& names, const QString& plural);

} // namespace qb
