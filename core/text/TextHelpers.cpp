/*
 * Checks texts against patterns and builds small pieces of text. The largest part is Like, which
 * matches a whole text against a pattern with *, ?, # and bracketed lists: parseLike turns the
 * pattern into tokens, with parseSet reading the lists, and Like applies them to the text one
 * after another. The checks for IP addresses, e-mail addresses and symbols test the form of the
 * text alone.
 */
#include "qb/TextHelpers.h"

#include "qb/VbRuntime.h"

#include <QList>
#include <QRegularExpression>
#include <optional>
#include <vector>

namespace qb {

QString PadSpaces(int16_t n) {
    return n <= 0 ? QString() : QString(n, QLatin1Char(' '));
}

// Needs four pieces between points, each from 0 to 255. CLng decides what reads as a number, and
// its RuntimeError becomes false here instead of reaching the caller.
bool IsValidIP(const QString& text) {
    if (Trim(text).isEmpty())
        return false;
    const QStringList pieces = Split(text, QStringLiteral("."));
    if (pieces.size() != 4)
        return false;
    for (const QString& piece : pieces) {
        try {
            const int32_t value = CLng(piece);
            if (value < 0 || value > 255)
                return false;
        } catch (const RuntimeError&) {
            return false;
        }
    }
    return true;
}

namespace {

struct LikeToken {
    enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
    QChar literal;
    bool negated = false;
    QList<QPair<QChar, QChar>> ranges; // of a Set
};

bool inSet(const LikeToken& set, QChar c) {
    bool listed = false;
    for (const auto& [low, high] : set.ranges)
        listed = listed || (c >= low && c <= high);
    return listed != set.negated;
}

// The bracketed list that starts after "[" at `at`; `at` ends after its "]".
std::optional<LikeToken> parseSet(const QString& pattern, qsizetype& at) {
    const qsizetype close = pattern.indexOf(QLatin1Char(']'), at);
    if (close < 0)
        return std::nullopt;
    LikeToken set;
    set.kind = LikeToken::Set;
    QString inside = pattern.mid(at, close - at);
    at = close + 1;
    if (inside.startsWith(QLatin1Char('!'))) {
        set.negated = true;
        inside.remove(0, 1);
    }
    // A '-' makes a range when a character stands on both sides: "A-C5" gives A to C and 5, while
    // the '-' in "A-" is a character of its own. A range that runs backwards, such as "C-A", makes
    // the whole pattern invalid.
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar low = inside[i];
        if (i + 2 < inside.size() && inside[i + 1] == QLatin1Char('-')) {
            const QChar high = inside[i + 2];
            if (high < low)
                return std::nullopt;
            set.ranges.append({low, high});
            i += 2;
        } else {
            set.ranges.append({low, low});
        }
    }
    return set;
}

std::optional<std::vector<LikeToken>> parseLike(const QString& pattern) {
    std::vector<LikeToken> tokens;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar c = pattern[at++];
        LikeToken token;
        if (c == QLatin1Char('*')) {
            // A second '*' in a row adds nothing, so dropping it saves Like a pass.
            if (!tokens.empty() && tokens.back().kind == LikeToken::AnyRun)
                continue;
            token.kind = LikeToken::AnyRun;
        } else if (c == QLatin1Char('?')) {
            token.kind = LikeToken::AnyOne;
        } else if (c == QLatin1Char('#')) {
            token.kind = LikeToken::Digit;
        } else if (c == QLatin1Char('[')) {
            // Looked up before parseSet, which moves `at` past the closing bracket.
            const bool empty = at < pattern.size() && pattern[at] == QLatin1Char(']');
            std::optional<LikeToken> set = parseSet(pattern, at);
            if (!set)
                return std::nullopt;
            if (empty) // "[]" stands for no character at all
                continue;
            token = *set;
        } else {
            token.literal = c;
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool matchesOne(const LikeToken& token, QChar c) {
    switch (token.kind) {
    case LikeToken::Literal:
        return c == token.literal;
    case LikeToken::AnyOne:
        return true;
    case LikeToken::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case LikeToken::Set:
        return inSet(token, c);
    case LikeToken::AnyRun:
        break;
    }
    return false;
}

} // namespace

// Follows all possible matches at once, so it needs no backtracking, and the time grows with
// tokens times length. For "AB1" and "A*#", reach starts as 1000; 'A' gives 0100, '*' gives 0111
// and '#' gives 0001. The last position is set, so the whole text matches. An invalid pattern
// matches nothing, and letter case counts.
bool Like(const QString& text, const QString& pattern) {
    const std::optional<std::vector<LikeToken>> tokens = parseLike(pattern);
    if (!tokens)
        return false;
    // reach[i]: the first i characters of the text are matched by the tokens so far.
    std::vector<char> reach(text.size() + 1, 0);
    reach[0] = 1;
    for (const LikeToken& token : *tokens) {
        std::vector<char> next(text.size() + 1, 0);
        if (token.kind == LikeToken::AnyRun) {
            bool any = false;
            // Once a position is reached, all later ones are too, since the run may take up the
            // characters between.
            for (size_t i = 0; i < reach.size(); ++i)
                next[i] = any = any || reach[i];
        } else {
            for (qsizetype i = 0; i < text.size(); ++i)
                next[i + 1] = reach[i] && matchesOne(token, text[i]);
        }
        reach.swap(next);
    }
    return reach.back() != 0;
}

bool IsEmailAddress(const QString& text) {
    // The part after '@' needs a point between names, so "name@example" fails, as do letters
    // outside ASCII.
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9._%+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+")));
    return address.match(text).hasMatch();
}

QString EmailAddressRuleText(const QString& field) {
    return field + QStringLiteral(" must be an address such as name@example.com");
}

bool IsSymbolText(const QString& text) {
    // Accepts the characters that SymbolRuleText lists, so the two must change together; an empty
    // text fails.
    static const QRegularExpression symbol(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9./!^+=#$&-]+")));
    return symbol.match(text).hasMatch();
}

QString SymbolRuleText() {
    return QStringLiteral("A symbol holds only the capitals A to Z, the digits 0 to 9 and "
                          ". / - ! ^ + = # $ &");
}

QString NamesInWords(const QStringList& names, const QString& plural) {
    constexpr qsizetype kMostNamed = 3;
    if (names.size() > kMostNamed)
        return QString::number(names.size()) + QLatin1Char(' ') + plural;
    // No names give an empty text and one name stands alone; three give "A, B and C", and four
    // with the plural "firms" give "4 firms".
    if (names.size() < 2)
        return names.value(0);
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

} // namespace qb
