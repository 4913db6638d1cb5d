/*
 * Handles the RUXA boxes purely by position, so callers must pass them in their fixed order:
 * limits, number rules and the returned texts are matched by index. It also cuts an address down
 * to its host and words the message of a failed save.
 */
#include "qb/RuxaSettings.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"

#include <QLineEdit>

namespace qb {

QString ParseSocketAddress(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    // "host:9000" gives "host", and an address that starts with a colon gives an empty text.
    return colon < 0 ? address : address.left(colon);
}

void SetRUXABoxRules(const QList<QLineEdit*>& boxes) {
    static const int widths[] = {8, 25, 25, 10, 1, 1};
    for (int i = 0; i < boxes.size() && i < 6; ++i) {
        HoldAtMost(boxes[i], widths[i]);
        FitToCharacters(boxes[i], widths[i]);
    }
    // The number rules address boxes 3 to 5 directly, so a shorter list gets its length limits
    // only.
    if (boxes.size() < 6)
        return;
    TakeNumbers(boxes[3], {.name = QStringLiteral("Max Shares"), .blanksAround = true});
    TakeNumbers(boxes[4],
                {.name = QStringLiteral("Exempt Short Sale"), .maximum = 1, .blanksAround = true});
    TakeNumbers(boxes[5],
                {.name = QStringLiteral("BP Override"), .maximum = 1, .blanksAround = true});
}

QStringList RuxaTexts(const QList<QLineEdit*>& boxes) {
    QStringList texts;
    for (const QLineEdit* box : boxes)
        texts << box->text();
    return texts;
}

void ShowRUXASaveError(const DbFailure& failure) {
    ShowFailureText(failure, QStringLiteral("SaveRUXAUserConfig:\r\nError : ") +
                                 QString::number(failure.number) + QStringLiteral("\r\nDescr : ") +
                                 failure.description);
}

} // namespace qb
