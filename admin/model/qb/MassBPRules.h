#pragma once
// How the mass buying-power update reads pasted spreadsheet lines.
#include <QString>
#include <QStringList>
#include <optional>

namespace qb::massbp {

// The pasted or typed text split at every line break (CR LF, or LF as Linux
// pastes it), always ending with the element after the last line: a last line
// without its break gets an empty element after it. An empty text gives no
// element.
QStringList SplitPasted(const QString& text);

// A well-formed non-negative amount: digits, optionally grouped by "," in
// threes, and at most one "." followed by digits. The empty text fails.
bool IsValidBalance(const QString& text);

struct PastedLine {
    bool hasTab = false;
    QString id;     // trimmed text before the first TAB, as pasted
    QString amount; // trimmed text after it (further TABs stay)
};
PastedLine ParseLine(const QString& line);

// The refusal texts of one line (n counts from 1).
QString TraderNotFoundText(int n, const QString& id);
QString InvalidBalanceText(int n, const QString& amount);

// Each list passed to the update holds at most this many characters.
inline constexpr int kMaxListLength = 3000;

} // namespace qb::massbp
