/*
 * Builds the path and the single header line of an OATS file and writes it through QSaveFile, so a
 * failed write leaves no half-written file under the final name.
 */
#include "qb/OATSHeaderFile.h"

#include <QDir>
#include <QSaveFile>

namespace qb {

namespace {
constexpr int kFileNumber = 1;
// The report date the header has always carried.
const QDate kReportDate(2006, 9, 22);
} // namespace

QString OATSFilePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("OATS%1.dat").arg(kFileNumber));
}

QString OATSHeaderLine(const QDate& today, const QString& submitterNumber, const QString& firm) {
    // The ID uses the fixed report date, not today's: firm "AB" gives "AB_0922_1".
    const QString fileId = firm + QLatin1Char('_') + kReportDate.toString(QStringLiteral("MMdd")) +
                           QLatin1Char('_') + QString::number(kFileNumber);
    return QStringLiteral("#HD#,OATS D1999-01,") + today.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char(',') + fileId + QLatin1Char(',') + submitterNumber + QStringLiteral(",,,") +
           firm;
}

// Accepts ASCII digits only. QChar::isDigit would also take digits of other scripts, which
// toLatin1() cannot represent.
bool IsOATSSubmitterNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool WriteOATSHeaderFile(const QString& path, const QDate& today, const QString& submitterNumber,
                         QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Only ASCII goes in: the literal, digits and an empty firm.
        file.write(OATSHeaderLine(today, submitterNumber).toLatin1() + "\r\n");
        // commit() also fails if an earlier write failed, so the result of write() needs no check
        // of its own.
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace qb
