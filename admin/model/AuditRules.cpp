/*
 * Turns audit records into text for reading and searches such text. RecordParts builds labelled
 * parts and RecordText joins them, so both show the same content.
 */
#include "qb/AuditRules.h"

#include "qb/VbRuntime.h"

namespace qb::audit {

QString DateText(const QDateTime& date) {
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("MM/dd/yy HH:mm:ss "));
}

namespace {
QString OneLineBreak(QString text) {
    // Pairs go first; the other way round "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

QList<QPair<QString, QString>> RecordParts(const Record& record) {
    // Details start on their own line and, unlike the other texts, are not trimmed.
    return {{QStringLiteral("Date: "), DateText(record.date)},
            {QStringLiteral("Application: "), Trim(OneLineBreak(record.source))},
            {QStringLiteral("Machine: "), Trim(OneLineBreak(record.machine))},
            {QStringLiteral("User: "), Trim(OneLineBreak(record.user))},
            {QStringLiteral("Details: "), QLatin1Char('\n') + OneLineBreak(record.details)}};
}

QString RecordText(const Record& record) {
    QString text;
    for (const auto& [label, value] : RecordParts(record))
        text += label + value + QLatin1Char('\n');
    // The extra break leaves a blank line between records.
    return text + QLatin1Char('\n');
}

namespace {
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

// Outside MatchCase only whole words count: "cat" in "concat cat" skips 3 and returns 7.
qsizetype FindInText(const QString& text, const QString& what, qsizetype from, FindMode mode) {
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs =
        mode == FindMode::MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(what, from, cs); at >= 0;
         at = text.indexOf(what, at + 1, cs)) {
        if (mode == FindMode::MatchCase)
            return at;
        const qsizetype end = at + what.size();
        // An edge of what that is no word character, as in "#1", needs no word boundary there.
        const bool startsWord =
            at == 0 || !IsWordCharacter(text[at - 1]) || !IsWordCharacter(what.front());
        const bool endsWord =
            end == text.size() || !IsWordCharacter(text[end]) || !IsWordCharacter(what.back());
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

} // namespace qb::audit
