/*
 * Words the message boxes for pages saved as PDF, an unreached config server and a list of
 * database failures, which are shown one after another in the order given.
 */
#include "qb/ServiceBoxes.h"

#include "qb/Dialogs.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"

#include <QDir>

namespace qb {

void SayWherePrinted(const QString& savedPdf) {
    if (savedPdf.isEmpty())
        return;
    MsgBox(QStringLiteral("No printer is installed. The pages were saved as a PDF file:") +
               QStringLiteral("\r\n") + QDir::toNativeSeparators(savedPdf),
           vbInformation);
}

void SayConfigServerUnreached(const QString& host) {
    MsgBox(QStringLiteral("Unable to send message to config server at ") + host, vbOKOnly);
}

void ShowListReports(const ListReports& reports) {
    for (const ListReport& report : reports) {
        const DbFailure& failed = report.failure;
        // An administrators' report gets a single short box, and its error is made the current one
        // first, as ShowDBError does for the others.
        if (report.administrators) {
            const RuntimeError error = failed.error();
            setCurrentError(error);
            const QString text = QStringLiteral("Wrong\r\n") + QString::number(error.number()) +
                                 QStringLiteral("\r\n") + error.description();
            MsgBox(text, vbOKOnly + vbCritical);
            continue;
        }
        // The optional text follows directly on the description, so it must bring its own
        // separator. The full error box comes after this one, or alone when there is no such text.
        if (report.where)
            MsgBox(failed.description + *report.where, vbOKOnly);
        ShowDBError(failed);
    }
}

} // namespace qb
