#pragma once
// The window-free rules of the firm limits, kill switch and users windows:
// what the limits editor accepts and stores, the texts they show and audit,
// the CSV lines of the users export and the grids' column widths.
#include "qb/NumberEntry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qb::firms {

// A cell holding a null value shows this text, and the editor takes it back as null.
inline const QString kNullText = QStringLiteral("Null");

// What a limit cell takes: a whole number from 0 to the largest 32-bit one,
// or "Null", blanks around either allowed. `column` names it in the rule.
NumberField LimitField(const QString& column);
// The limits editor takes a text of LimitField.
bool IsLimitText(const QString& text);
// The value a limit cell is stored as: null for "Null", else the number.
QVariant LimitValue(const QString& cellText);

// Audit details of one saved firm (the three limit texts trimmed, "Null" for nulls).
QString LimitsAuditDetails(const QString& mpid, const QStringList& limits);

inline const QString kKillSwitchQuestion =
    QStringLiteral("You are about to Zero Buying Power/Stop Trading for all User IDs within this "
                   "Firm. Are you sure you want to do this?");
QString KillSwitchRefusedText(const QString& mpid);
QString KillSwitchDoneText(const QString& mpid);
QString KillSwitchAuditDetails(const QString& mpid);
// The record of one trader told of his new buying power.
QString BuyingPowerAuditDetails(const QString& trader, const QString& amount);
// The record of one trader whose messages could not be sent.
QString BuyingPowerNotSentAuditDetails(const QString& trader, const QString& amount,
                                       const QString& reason);
// The record of one trader whose texts did not reach every configuration
// server: "T, Buying Power = A saved but not sent to config server H1, H2".
QString BuyingPowerNotReachedAuditDetails(const QString& trader, const QString& amount,
                                          const QStringList& hosts);
// The closing box after a kill in which some traders could not be told; each
// failure is "trader: reason".
QString KillSwitchNotToldText(const QString& mpid, const QStringList& failures);

// One line of the users export: the cells joined by ", ", then CR LF. A cell
// holding a comma, a double quote, CR or LF is quoted, its quotes doubled.
QString CsvLine(const QStringList& cells);

// Each of `columns` equal columns of a grid `gridTwips` wide: (width - 400) /
// columns twips, rounded to a whole twip, halves to even.
int EqualColumnTwips(int gridTwips, int columns);

} // namespace qb::firms
