#include "qb/MassBPRules.h"

#include "qb/VbRuntime.h"

#include <QRegularExpression>

namespace qb::massbp {

QStringList SplitPasted(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList split = Split(lines, QStringLiteral("\n"));
    // A last line typed or copied without its line break is a line too.
    if (!split.isEmpty() && !split.last().trimmed().isEmpty())
        split.append(QString());
    return split;
}

bool IsValidBalance(const QString& text) {
    // Digits, grouped by "," in threes or not at all, and at most one "."
    // with digits after it.
    static const QRegularExpression amount(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.[0-9]+)?")));
    return amount.match(text).hasMatch();
}

PastedLine ParseLine(const QString& line) {
    PastedLine parsed;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    parsed.hasTab = tab >= 0;
    parsed.id = Trim(parsed.hasTab ? line.left(tab) : line);
    parsed.amount = parsed.hasTab ? Trim(line.mid(tab + 1)) : QString();
    return parsed;
}

QString TraderNotFoundText(int n, const QString& id) {
    return QStringLiteral("Trader Not Found!\r\nLine: ") + QString::number(n) +
           QStringLiteral("\r\nData: ") + id;
}

QString InvalidBalanceText(int n, const QString& amount) {
    return QStringLiteral("Invalid balance!\r\nLine: ") + QString::number(n) +
           QStringLiteral("\r\nData: ") + amount;
}

} // namespace qb::massbp
