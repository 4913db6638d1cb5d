/*
 * Takes a new password for the trader named in the account editor and passes it to the reset that
 * PasswordResetDialog provides. OK checks the typed text first, then the trader inside
 * afterTraderList, and only then starts the reset. A text refused here leaves the dialog open to
 * type again, while a refused trader closes it.
 */
#include "qb/frmChangeTraderPassword.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/LoginRules.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QLineEdit>
#include <QPushButton>

namespace qb {

namespace {
// Characters that frame the platform's messages.
const QString kReservedCharacters = QStringLiteral("|@%");
} // namespace

frmChangeTraderPassword::frmChangeTraderPassword(Session& session, QWidget* parent)
    : PasswordResetDialog(session, QStringLiteral("frmChangeTraderPassword"),
                          QStringLiteral("Change Trader Password"), parent) {}

int32_t frmChangeTraderPassword::InstrTbl(int32_t Start, const QString& Source,
                                          const QString& Table, bool Include) const {
    if (Start < 1)
        Raise(vbErrInvalidCall);
    // Start counts from 1 and i from 0, hence the shift both ways: Start 1, Source "ab|c", Table
    // "|@%" and Include true stop at i = 2 and return 3. A Start past the end returns 0.
    for (int32_t i = Start - 1; i < Source.size(); ++i) {
        const bool inTable = Table.contains(Source.at(i), Qt::CaseInsensitive);
        if (inTable == Include)
            return i + 1;
    }
    return 0;
}

void frmChangeTraderPassword::cmdOK_Click() {
    const QString password = txtPassword->text();
    if (InstrTbl(1, password, kReservedCharacters, true) != 0) {
        Refuse(TraderPasswordRulesText());
        return;
    }
    if (txtConfirm->text() != password || password.isEmpty()) {
        Refuse(TraderPasswordRulesText());
        return;
    }
    const QString user =
        OpenerBoxText(QStringLiteral("frmUserMgmt"), QStringLiteral("txtUser")).value_or(QString());
    // The id is captured by value, so the step checks and resets the trader that stood in the box
    // at OK, even if the box has changed since.
    work_->afterTraderList(session_, {cmdOK, cmdExit, txtPassword, txtConfirm}, [this, user] {
        if (!IsAllowedTrader(session_, user)) {
            MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly, windowTitle());
            CloseDialog();
            return;
        }
        PasswordResetRequest request;
        request.owner = login::PasswordOwner::Trader;
        request.userId = user;
        request.rightForm = QStringLiteral("frmUserMgmt");
        request.rightName = QStringLiteral("txtPassword");
        request.auditCode = AuditTraderChange;
        StartReset(request);
    });
}

} // namespace qb
