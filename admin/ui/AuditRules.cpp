/*
 * Turns an audit filter into a query with bound values, lays audit records out as labelled text
 * and searches text for a phrase. BuildQuery starts from the date range, which is required, and
 * adds a condition for each further filter that is set. RecordParts makes the label and value
 * pairs, and RecordText joins them into one block closed by an empty line. The functions share no
 * state, so they can be called in any order.
 */
#include "qb/AuditRules.h"

#include "qb/VbRuntime.h"

namespace qb::audit {

Query BuildQuery(const Filter& filter) {
    Query query;
    // The end second is whole: records up to its last fraction belong to it.
    query.text = QStringLiteral("select * from tblAudit where auditDate >= ? and auditDate < ?");
    // An end of 10:00:05 asks for dates before 10:00:06, so a record at 10:00:05.9 is still found.
    query.values = {filter.start, filter.end.addSecs(1)};
    // Text and value are appended together because the values are bound by position; a condition
    // must hold exactly one question mark.
    auto add = [&](const char* condition, const QVariant& value) {
        query.text += QStringLiteral(" and ") + QLatin1String(condition);
        query.values.append(value);
    };
    if (filter.code != 0)
        add("auditCode = ?", filter.code);
    if (filter.source)
        add("rtrim(auditSource) = ?", *filter.source);
    if (filter.machine)
        add("rtrim(auditMachine) = ?", *filter.machine);
    if (filter.user)
        add("auditUser = ?", *filter.user);
    // Letter case ignored, as the details were always searched; no escape
    // character, so a backslash is only itself.
    if (!filter.description.isEmpty())
        add("auditDetails ilike ? escape ''",
            QLatin1Char('%') + filter.description + QLatin1Char('%'));
    // The ID settles the order of records that share the same date.
    query.text += QStringLiteral(" order by auditDate, auditID");
    return query;
}

QString DateText(const QDateTime& date) {
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("MM/dd/yy HH:mm:ss "));
}

namespace {
QString OneLineBreak(QString text) {
    // The pair goes first; replacing the lone carriage return first would turn one Windows line
    // break into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

QList<QPair<QString, QString>> RecordParts(const Record& record) {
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
    return text + QLatin1Char('\n');
}

namespace {
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

qsizetype FindInText(const QString& text, const QString& what, qsizetype from, FindMode mode) {
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs =
        mode == FindMode::MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // After a rejected hit the search resumes one character on, so overlapping hits are tried too.
    // Looking for cat as a word in "concat cat" rejects position 3, where n stands before it, and
    // returns 7.
    for (qsizetype at = text.indexOf(what, from, cs); at >= 0;
         at = text.indexOf(what, at + 1, cs)) {
        if (mode == FindMode::MatchCase)
            return at;
        const qsizetype end = at + what.size();
        // A boundary is asked for only where the phrase itself starts or ends with a word
        // character.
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
