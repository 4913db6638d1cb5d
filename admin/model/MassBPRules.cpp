/*
 * Turns pasted lines of a trader id, a tab and a buying power into an update, or into the reason
 * why there is none. SplitPasted cuts the text so that its last element is never a data line, and
 * ReadPastedUpdate depends on that when it walks the list. Each line goes through ParseLine and
 * the checks in turn, and the first bad one ends the reading, so a partly read update is never
 * returned. A good update holds the pairs and two comma-joined lists in the same order.
 */
#include "qb/MassBPRules.h"

#include "qb/MessageKinds.h"
#include "qb/VbRuntime.h"

#include <QRegularExpression>
#include <QSet>

namespace qb::massbp {

QStringList SplitPasted(const QString& text) {
    QString lines = text;
    // Windows line breaks are reduced to one character first, so that no carriage return is left
    // at the end of an amount, where it would make the balance invalid.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList split = Split(lines, QStringLiteral("\n"));
    // A last line typed or copied without its line break is a line too.
    if (!split.isEmpty() && !split.last().trimmed().isEmpty())
        split.append(QString());
    // The last element is what follows the final line break. Two lines give three elements whether
    // or not the second ends with a break, because the empty one is either already there or was
    // added above.
    return split;
}

bool IsValidBalance(const QString& text) {
    // Digits, grouped by "," in threes or not at all, and at most one "."
    // with digits after it.
    static const QRegularExpression amount(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.[0-9]+)?")));
    // The whole text has to match: 1234, 1,234 and 1,234.50 pass, while 12,34, .5, 5. and -5 fail,
    // as does an empty text.
    return amount.match(text).hasMatch();
}

PastedLine ParseLine(const QString& line) {
    PastedLine parsed;
    // Only the first tab divides the line. A further tab between two numbers stays inside the
    // amount, which IsValidBalance then rejects.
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

Outcome<PastedUpdate> ReadPastedUpdate(const QStringList& lines,
                                       const std::function<bool(const QString&)>& isTrader) {
    // Two ways to stop: refused carries a message with its style, title and the field concerned,
    // while failed carries a runtime error.
    const auto refused = [](const QString& text, int style, const QString& title,
                            PastedField field) {
        return Outcome<PastedUpdate>::Refused({text, style, title, field});
    };
    const auto failed = [](const RuntimeError& error) {
        return Outcome<PastedUpdate>::Failed(DbFailure::Of(error));
    };
    const QString error = QStringLiteral("Error");
    // One element is only the remainder after the last break, so at least two are needed for a
    // single data line.
    if (lines.size() < 2)
        return refused(QStringLiteral("Nothing was updated: there is no line of a trader id, a "
                                      "TAB and a buying power."),
                       vbExclamation, QString(), NoPastedField);
    PastedUpdate update;
    QSet<QString> seen;
    // Stops one short of the end to leave out that remainder. A blank line between others is not
    // skipped: it has no tab and fails the whole paste. n counts from 1 for the messages.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const PastedLine line = ParseLine(lines[i]);
        if (!line.hasTab)
            return failed(RuntimeError(vbErrInvalidCall,
                                       QStringLiteral("Line ") + QString::number(n) +
                                           QStringLiteral(" holds no TAB between the trader id "
                                                          "and the buying power")));
        // Put in capitals before the lookup and the duplicate check, so that ab1 and AB1 are the
        // same trader.
        const QString id = line.id.toUpper();
        if (!isTrader(id))
            return refused(TraderNotFoundText(n, id), vbCritical, error, PastedLines);
        if (!IsValidBalance(line.amount))
            return refused(InvalidBalanceText(n, line.amount), vbCritical, error, PastedLines);
        // The servers are told each id: one they could not read is written nowhere.
        if (const auto unsendable =
                CheckMessageFields({{QStringLiteral("trader id"), id, FieldRule::Recipient}}))
            return refused(QStringLiteral("Line ") + QString::number(n) + QStringLiteral(": ") +
                               unsendable->text,
                           vbCritical, error, PastedLines);
        // A trader named twice fails the paste; neither of his amounts is preferred over the
        // other.
        if (seen.contains(id))
            return failed(VbRuntimeError(vbErrDuplicateKey));
        seen.insert(id);
        // The separator goes in front of each entry but the first. pairs tells which one that is,
        // so this has to run before the line is appended to it.
        if (!update.pairs.isEmpty()) {
            update.traderIds += QLatin1Char(',');
            update.amounts += QLatin1Char(',');
        }
        update.pairs.append({id, line.amount});
        update.traderIds += id;
        // The grouping commas must go because a comma separates the entries of this list: 1,234.50
        // followed by 500 gives 1234.50,500. pairs keeps the amount as it was typed.
        update.amounts += QString(line.amount).remove(QLatin1Char(','));
    }
    // Measured on the finished lists, separators included. The procedure's list parameters are
    // declared with 3000 characters, the same figure the message names.
    if (update.traderIds.size() > kMaxListLength || update.amounts.size() > kMaxListLength)
        return refused(QStringLiteral("Too many lines for one update: the trader ids and the "
                                      "buying powers may each take at most 3000 characters. "
                                      "Please update them in parts."),
                       vbCritical, error, NoPastedField);
    return Outcome<PastedUpdate>::Done(update);
}

} // namespace qb::massbp
