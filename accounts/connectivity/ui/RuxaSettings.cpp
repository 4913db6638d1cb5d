#include "qb/RuxaSettings.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"

#include <QLineEdit>

namespace qb {

QString ParseSocketAddress(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    return colon < 0 ? address : address.left(colon);
}

QString WithStoredPort(const QString& host, const QString& stored) {
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0 || Trim(stored.left(colon)) != host)
        return host;
    return host + stored.mid(colon);
}

void SetRUXABoxRules(const QList<QLineEdit*>& boxes) {
    static const int widths[] = {8, 25, 25, 10, 1, 1};
    for (int i = 0; i < boxes.size() && i < 6; ++i) {
        HoldAtMost(boxes[i], widths[i]);
        FitToCharacters(boxes[i], widths[i]);
    }
    if (boxes.size() < 6)
        return;
    TakeNumbers(boxes[3], {.name = QStringLiteral("Max Shares"), .blanksAround = true});
    TakeNumbers(boxes[4],
                {.name = QStringLiteral("Exempt Short Sale"), .maximum = 1, .blanksAround = true});
    TakeNumbers(boxes[5],
                {.name = QStringLiteral("BP Override"), .maximum = 1, .blanksAround = true});
}

bool ValidateRUXABoxes(const QList<QLineEdit*>& boxes) {
    static const char* const messages[] = {
        "Invalid Broker ID.",  "Invalid Executor.",         "Invalid Quote Server.",
        "Invalid Max Shares.", "Invalid Exempt Short Sale", "Invalid BP Override.",
    };
    for (int i = 0; i < boxes.size() && i < 6; ++i)
        if (Trim(boxes[i]->text()).isEmpty()) {
            MsgBox(QString::fromLatin1(messages[i]), vbOKOnly);
            return false;
        }
    return true;
}

void ShowRUXASaveError(const DbFailure& failure) {
    setCurrentError(failure.error());
    MsgBox(QStringLiteral("SaveRUXAUserConfig:\r\nError : ") + QString::number(failure.number) +
               QStringLiteral("\r\nDescr : ") + failure.description,
           vbOKOnly);
}

} // namespace qb
