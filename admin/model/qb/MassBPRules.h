#pragma once
// How the mass buying-power update reads pasted spreadsheet lines.
#include "qb/Outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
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

// What the pasted lines ask for: each trader id in capitals with its amount
// as pasted, in their order, and the two lists the update takes (joined by
// ",", the amounts without their grouping commas).
// A refusal of PastedLines empties what was pasted and closes the dialog.
enum PastedField : int { NoPastedField = 0, PastedLines = 1 };
struct PastedUpdate {
    using Field = PastedField;
    QList<QPair<QString, QString>> pairs;
    QString traderIds;
    QString amounts;
};
// Reads the lines of SplitPasted, checked in order: refused when there is no
// line, for a trader `isTrader` does not know or a malformed amount (field
// PastedLines), and when a list grows too long; failed for a line without
// its TAB and for a trader given twice.
Outcome<PastedUpdate> ReadPastedUpdate(const QStringList& lines,
                                       const std::function<bool(const QString&)>& isTrader);

} // namespace qb::massbp
