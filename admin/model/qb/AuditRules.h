#pragma once
// The window-free rules of the audit log viewer: its filters, the text of one
// record, and the F3 search in that text.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <optional>

namespace qb::audit {

// What Get Details asks for. An unset filter does not narrow the records.
struct Filter {
    QDateTime start;
    QDateTime end; // included, to the second
    int code = 0;  // 0: every category
    std::optional<QString> source;
    std::optional<QString> machine;
    std::optional<QString> user;
    QString description; // looked for inside the details; empty: not at all
};

// One record as the output shows it; a NULL column is an empty text.
struct Record {
    QDateTime date; // invalid: NULL
    QString source;
    QString machine;
    QString user;
    QString details;
};

// "MM/DD/YY HH:MM:SS " (with the blank at its end).
QString DateText(const QDateTime& date);

// The record's lines as label and value, in order; its details start on the
// line after their label. Line breaks are "\n".
QList<QPair<QString, QString>> RecordParts(const Record& record);
// The record as text: its parts, one a line, then a blank line.
QString RecordText(const Record& record);

enum class FindMode { WholeWord, MatchCase };
// The first match of `what` in `text` at or after `from`, or -1. Whole
// words ignore letter case; Match Case also finds text inside words.
qsizetype FindInText(const QString& text, const QString& what, qsizetype from, FindMode mode);

} // namespace qb::audit
