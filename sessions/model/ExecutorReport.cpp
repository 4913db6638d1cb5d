/*
 * Lays out a check's rows as fixed-width text lines, using a heading and column widths picked by
 * the check's index. The heading and its dashes appear only when there are rows; an empty result
 * gives a single line break.
 */
#include "qb/ExecutorReport.h"

#include "qb/CString.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {
const ExecutorCheck kExecutorChecks[] = {
    {"BalanceExecutor", {20}, false},       {"LastExecutorInsert", {20}, false},
    {"BalanceByUser", {10, 20}, false},     {"IDRanges", {18, 18, 18}, true},
    {"TrainingModules", {10, 7, 18}, true},
};
const QString kLineBreak = QStringLiteral("\r\n");
} // namespace

const ExecutorCheck& ExecutorCheckOf(int index) {
    return kExecutorChecks[index];
}

QString ExecutorCheckReport(const ExecutorCheck& check, ado::Recordset& rows) {
    CString report;
    if (!rows.eof())
        report.Append(QString::fromLatin1(check.heading) + QString(40, u'-') + kLineBreak);
    // The last column has no width and is not padded: widths {10, 20} mean three columns, and a
    // 4-character value in the first asks for 6 spaces.
    const int columns = static_cast<int>(check.widths.size()) + 1;
    for (; !rows.eof(); rows.moveNext()) {
        for (int column = 0; column < columns; ++column) {
            const ado::Field field = rows.field(column);
            const QString value =
                field.isNull() && check.nullAsText ? QStringLiteral("Null") : Trim(field.text());
            report.Append(value);
            if (column < columns - 1)
                report.Append(PadSpaces(static_cast<int16_t>(check.widths[column] - value.size())));
        }
        report.Append(kLineBreak);
    }
    report.Append(kLineBreak);
    return report.Value();
}

} // namespace qb
