/*
 * Holds the rules and texts for firm limits and the kill switch, without touching a database or a
 * window. Limit cells are checked by one field description, which IsLimitText applies and
 * LimitValue relies on before converting. The rest builds audit details, messages and CSV lines
 * from the values given, and shares out a grid's width among its columns.
 */
#include "qb/FirmRules.h"

#include "qb/ConfigServerLink.h"
#include "qb/CurrentError.h"
#include "qb/VbRuntime.h"

#include <cmath>
#include <limits>

namespace qb::firms {

NumberField LimitField(const QString& column) {
    // The maximum is 2147483647, the most that fits both the qint32 made by LimitValue and the
    // adInteger parameters that store the limits. The null word is accepted as a value of its own.
    return {.name = column,
            .maximum = std::numeric_limits<qint32>::max(),
            .word = kNullText,
            .blanksAround = true};
}

bool IsLimitText(const QString& text) {
    return IsNumberValue(LimitField(QString()), text);
}

QVariant LimitValue(const QString& cellText) {
    // Handled before the number check, which accepts this word too and would let it through to the
    // number conversion. The empty QVariant stands for no limit value, as distinct from 0.
    if (Trim(cellText) == kNullText)
        return {};
    if (!IsLimitText(cellText))
        throw VbRuntimeError(vbErrTypeMismatch);
    // The text is trimmed again because the check allows blanks around the number: " 2500 " gives
    // 2500. The field's maximum keeps the cast from overflowing.
    return qint32(Trim(cellText).toLongLong());
}

QString LimitsAuditDetails(const QString& mpid, const QStringList& limits) {
    QStringList trimmed;
    for (const QString& limit : limits)
        trimmed.append(Trim(limit));
    return QStringLiteral("Firm Account Management, Modified MPID: ") + Trim(mpid) +
           QStringLiteral(" Values (MaxBP,MaxOrderSize,MaxFloatingBP): ") +
           trimmed.join(QStringLiteral(", "));
}

QString KillSwitchRefusedText(const QString& mpid) {
    return QStringLiteral("Firm = ") + mpid +
           QStringLiteral(
               " not allowed to Zero Buying Power/Stop Trading for all User IDs within.");
}

QString KillSwitchDoneText(const QString& mpid) {
    return QStringLiteral(
               "Successfully Zero Buying Power/Stop Trading for all User IDs within firm = ") +
           mpid + QLatin1Char('.');
}

QString KillSwitchAuditDetails(const QString& mpid) {
    return QStringLiteral("Kill Switch, Zero killed firm = ") + mpid;
}

QString BuyingPowerAuditDetails(const QString& trader, const QString& amount) {
    return trader + QStringLiteral(", Modi-flyed Buying Power = ") + amount + kCrLf;
}

QString BuyingPowerNotSentAuditDetails(const QString& trader, const QString& amount,
                                       const QString& reason) {
    return trader + QStringLiteral(", Buying Power = ") + amount +
           QStringLiteral(" saved but not sent: ") + reason + kCrLf;
}

QString BuyingPowerNotReachedAuditDetails(const QString& trader, const QString& amount,
                                          const QStringList& hosts) {
    return trader + QStringLiteral(", Buying Power = ") + amount + QStringLiteral(" saved but ") +
           NotSentToConfigText(hosts) + kCrLf;
}

QString KillSwitchNotToldText(const QString& mpid, const QStringList& failures) {
    return QStringLiteral("Buying power is zero and trading stopped for all User IDs within firm "
                          "= ") +
           mpid + QStringLiteral(", but these traders were not told of it:\r\n\r\n") +
           failures.join(kCrLf);
}

namespace {
QString CsvCell(const QString& text) {
    // A cell is quoted only when it holds a comma, a quote or a line break, and quotes inside it
    // are doubled: a"b becomes "a""b", while plain text is returned unchanged.
    static const QString special = QStringLiteral(",\"\r\n");
    for (QChar c : text) {
        if (special.contains(c))
            return QLatin1Char('"') +
                   QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
    }
    return text;
}
} // namespace

QString CsvLine(const QStringList& cells) {
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& cell : cells)
        quoted.append(CsvCell(cell));
    // Cells are separated by a comma and a blank, so the cells A and b,c give A, "b,c" and a line
    // break.
    return quoted.join(QStringLiteral(", ")) + kCrLf;
}

int EqualColumnTwips(int gridTwips, int columns) {
    // Keeps a grid without columns from dividing by zero.
    if (columns <= 0)
        return 0;
    // 400 twips are held back before the rest is shared out: 9400 twips and 4 columns give 2250
    // each. In the default rounding mode a half goes to the even number, so 2405 twips and 2
    // columns give 1002, not 1003.
    return static_cast<int>(std::nearbyint(double(gridTwips - 400) / columns));
}

} // namespace qb::firms
