/*
 * Logs the loaded trader off the servers or disables his id, each from a button of the editor.
 * SetUpTraderButtons colours the two buttons and connects them to their handlers. Both handlers
 * take the trader from the editor's msUser, refuse when it is blank and ask for confirmation
 * before they act. The audit record comes after the action has succeeded, so a refused, failed or
 * cancelled action leaves none.
 */
#include "qb/TraderLogoff.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorCalls.h"
#include "qb/LogoffMessages.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

namespace qb {

namespace {
// Nothing is sent or written for an empty id.
bool TraderLoaded(const frmUserMgmt& editor, const QString& title) {
    if (!Trim(editor.msUser).isEmpty())
        return true;
    MsgBox(QStringLiteral("Please load trader information first"), vbOKOnly, title);
    return false;
}
// Font and palette are changed on copies of the button's own, so size, family and the other
// colours are kept.
void Paint(QPushButton* button, const QColor& back) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, back);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}
} // namespace

// Call it once for an editor: a second call would connect the handlers again and each click would
// run them twice. The editor is the context object, so the connections end with it.
void SetUpTraderButtons(frmUserMgmt& editor) {
    Paint(editor.cmdLogoff, QColor(255, 192, 192));
    Paint(editor.cmdDisableID, QColor(255, 128, 128));
    QObject::connect(editor.cmdLogoff, &QPushButton::clicked, &editor,
                     [&editor] { cmdLogoff_Click(editor); });
    QObject::connect(editor.cmdDisableID, &QPushButton::clicked, &editor,
                     [&editor] { cmdDisableID_Click(editor); });
}

void cmdLogoff_Click(frmUserMgmt& editor) {
    const QString title = QStringLiteral("User Logoff");
    if (!TraderLoaded(editor, title))
        return;
    if (MsgBox(editor.AboutTrader(QStringLiteral("Are you sure you want to log this trader off?")),
               vbYesNo, QStringLiteral("Logoff confirmation")) != vbYes)
        return;
    try {
        // Two texts are built for the one trader and sent together. If building or sending throws,
        // the handler returns before the audit and before the message that reports success.
        const logoff::LogoffTexts texts = logoff::TraderLogoffTexts(editor.msUser);
        Messaging().TellServers(texts.update, texts.admin);
        DoEvents();
    } catch (const std::exception& error) {
        ShowDBError(error, editor.session().cnCurrent);
        return;
    }
    WriteAudit(editor.session(), AuditLogoff, QStringLiteral("Logged off user ") + editor.msUser);
    MsgBox(QStringLiteral("User ") + editor.msUser + QStringLiteral(" has been logged off."),
           vbOKOnly, title);
}

void cmdDisableID_Click(frmUserMgmt& editor) {
    if (!TraderLoaded(editor, QStringLiteral("Confirmation")))
        return;
    // One copy serves the question, the call, the messages and the audit, so they name the same
    // trader even if msUser changes meanwhile.
    const QString trader = editor.msUser;
    if (MsgBox(QStringLiteral("Are you sure you want to disable ") + trader + QStringLiteral("?"),
               vbYesNo, QStringLiteral("Confirmation")) != vbYes)
        return;
    int32_t result = -1;
    try {
        result = DisableTrader(editor.session().cnCurrent, trader);
    } catch (const std::exception& error) {
        ShowDBError(error, editor.session().cnCurrent);
        return;
    }
    // A negative result means the trader was not disabled: nothing is audited and the button stays
    // enabled for another try. Zero and above count as success.
    if (result < 0) {
        MsgBox(QStringLiteral("Unable to disable ") + trader, vbOKOnly + vbExclamation);
        return;
    }
    MsgBox(trader + QStringLiteral(" has been disabled"), vbOKOnly + vbInformation);
    // Greyed after a success, so that another click cannot repeat the call.
    editor.cmdDisableID->setEnabled(false);
    WriteAudit(editor.session(), AuditTraderChange, trader + QStringLiteral(" has been disabled"));
}

} // namespace qb
