// The editor's OATS header file.
#include "qb/Dialogs.h"
#include "qb/OATSHeaderFile.h"
#include "qb/VbRuntime.h"
#include "qb/cRegistry.h"
#include "qb/frmUserMgmt.h"

#include <QDate>
#include <QDir>
#include <QStandardPaths>

namespace qb {

// The default folder is QuellborneAdmin under the platform's generic data location; it goes to the
// setting read as the fallback, so a ReportHeaderFolder setting takes precedence over it.
QString frmUserMgmt::ReportHeaderFolder() {
    const QString dataFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("QuellborneAdmin"));
    return ReadUserSetting(QStringLiteral("ReportHeaderFolder"), dataFolder);
}

// Gives the path of the written file, or an empty string once a box has told the user what went
// wrong; OnReportHeader relies on that to show its own box only for a path. The submitter number
// is checked first, so a bad setting leaves neither folder nor file behind.
QString frmUserMgmt::GenerateOATSFile() {
    const QString submitter = Trim(ReadUserSetting(QStringLiteral("OATSSubmitterNumber"), {}));
    if (!IsOATSSubmitterNumber(submitter)) {
        MsgBox(QStringLiteral("The setting OATSSubmitterNumber must hold the firm's OATS "
                              "submitter number (decimal digits)."),
               vbCritical);
        return {};
    }
    const QString folder = ReportHeaderFolder();
    const QString path = OATSFilePath(folder);
    QString error;
    // mkpath also succeeds for a folder that exists already.
    if (!QDir().mkpath(folder) ||
        !WriteOATSHeaderFile(path, QDate::currentDate(), submitter, &error)) {
        MsgBox(QStringLiteral("The header file ") + path +
                   QStringLiteral(" could not be written: ") + error,
               vbCritical);
        return {};
    }
    return path;
}

void frmUserMgmt::OnReportHeader() {
    const QString path = GenerateOATSFile();
    if (!path.isEmpty())
        MsgBox(QStringLiteral("Header written to ") + path, vbOKOnly);
}

} // namespace qb
