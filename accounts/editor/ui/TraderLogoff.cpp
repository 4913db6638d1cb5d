#include "qb/TraderLogoff.h"

#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Colours.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorOperations.h"
#include "qb/LogoffMessages.h"
#include "qb/SectionReads.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"

#include <QColor>
#include <QCoreApplication>
#include <QPalette>
#include <QPointer>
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
void Paint(QPushButton* button, const QColor& back) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, back);
    // Greyed but readable on the fill when the button is disabled.
    palette.setColor(QPalette::ButtonText, TextColourOn(back));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledTextColourOn(back));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}
} // namespace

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
    const QString trader = editor.msUser;
    const Outcome<logoff::LogoffTexts> texts = logoff::TraderLogoffTexts(trader);
    if (ShowIfNotDone(texts))
        return;
    if (MsgBox(editor.AboutTrader(QStringLiteral("Are you sure you want to log this trader off?")),
               vbYesNo, QStringLiteral("Logoff confirmation")) != vbYes)
        return;
    const Access access = Access::Of(editor.session());
    const QPointer<frmUserMgmt> window(&editor);
    const bool told = CallShowingError([&] {
        editor.session().messaging->TellServers(texts.value().update, texts.value().admin);
    });
    if (!told)
        return;
    // The trader is logged off now: the audit record is written even if the
    // editor was closed while the servers were told (a box of theirs runs events).
    auto write = [access, trader] {
        return WriteAuditRecord(access, AuditLogoff, QStringLiteral("Logged off user ") + trader);
    };
    // The audit record's failure is shown before the closing message.
    auto written = [title, trader](const Outcome<Nothing>& done) {
        if (done.isCancelled())
            return; // stopped at Exit
        ShowIfNotDone(done);
        MsgBox(QStringLiteral("User ") + trader + QStringLiteral(" has been logged off."), vbOKOnly,
               title);
    };
    const QString described = QStringLiteral("A log-off of ") + trader;
    if (window)
        window->work().start({window->cmdLogoff}, std::move(write), std::move(written), described);
    else
        async::Run(QCoreApplication::instance(), std::move(write), std::move(written), described);
}

void cmdDisableID_Click(frmUserMgmt& editor) {
    if (!TraderLoaded(editor, QStringLiteral("Confirmation")))
        return;
    const QString trader = editor.msUser;
    if (MsgBox(QStringLiteral("Are you sure you want to disable ") + trader + QStringLiteral("?"),
               vbYesNo, QStringLiteral("Confirmation")) != vbYes)
        return;
    // The audit record is written with the change; its failure shows after
    // the closing message, as it always came.
    editor.work().start(
        {editor.cmdDisableID},
        [access = Access::Of(editor.session()), trader] { return DisableTraderId(access, trader); },
        [&editor, trader](const Outcome<Nothing>& run) {
            Show(run, {[&] {
                           MsgBox(trader + QStringLiteral(" has been disabled"),
                                  vbOKOnly + vbInformation);
                           editor.cmdDisableID->setEnabled(false);
                       },
                       EveryFailedPart()});
        });
}

} // namespace qb
