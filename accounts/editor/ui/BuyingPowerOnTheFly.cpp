/*
 * Changes futures buying power for one trader, or pushes pasted buying power values for many,
 * while the servers are running. For one trader, the click handler asks for the id, waits for the
 * trader list, checks the id and reads the current amount. AskFuturesAmount then judges the new
 * amount against it and writes it to the database, and only a successful write leads to the
 * message to the servers. The mass update takes its lines from a modal dialog and leaves sending
 * to account::StartMassUpdate. Both routes report in the same order: the error, then the records,
 * then the closing message.
 */
#include "qb/BuyingPowerOnTheFly.h"

#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/BuyingPowerPushes.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/FuturesOperations.h"
#include "qb/MessageKinds.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmPrompt.h"
#include "qb/frmUserMgmt.h"

#include <QPushButton>

#include <memory>

namespace qb {

namespace {
const QString kTradingTitle = QStringLiteral("Quellborne Trading");

// The amount asked for once the trader's futures buying power is known (0
// when it could not be read: the failure has been shown).
void AskFuturesAmount(frmUserMgmt& editor, const QString& trader, Currency current) {
    // Kept as typed for the field check and the server message; the database gets the parsed value
    // instead.
    QString amount;
    if (!PromptForValue(editor.session(), QStringLiteral("Enter new buying power:"),
                        QStringLiteral("Buying Power"), amount))
        return;
    const std::optional<Currency> value = account::AmountOf(account::WithoutSeparators(amount));
    if (!value) {
        MsgBox(QStringLiteral("Bad buying power value"), vbOKOnly, kTradingTitle);
        return;
    }
    // The amount read just before decides whether this is a raise the administrator may make, so
    // the check has to come before the write.
    if (const auto refused =
            futures::RaiseRefusal(editor.isAllowed(QStringLiteral("phRaiseBP")), *value, current))
        return ShowRefusal(*refused);
    // Nothing is written that its message could not carry.
    if (const auto refused = CheckBuyingPowerFields(trader, amount))
        return ShowRefusal(*refused);
    // The servers hear the amount once the database holds it: told a value
    // it never stored, they would lose it at their next load.
    const Access access = Access::Of(editor.session());
    // The work and the messaging are captured by reference and must outlive the write. The access,
    // trader and amount are copies, because this function has returned by the time the callbacks
    // run.
    WindowWork& work = editor.work();
    work.start(
        {},
        [access, trader, value] {
            return futures::WriteFuturesBuyingPower(access, trader, *value);
        },
        [&messaging = *editor.session().messaging, &work, access, trader,
         amount](const Outcome<bool>& written) {
            if (ShowIfNotDone(written))
                return;
            // A write that finished but answered false sends nothing and shows no message.
            if (written.value())
                ModifyFuturesBuyingPowerOnTheFly(messaging, work, access, trader, amount);
        });
}
} // namespace

// Sends the amount and reports the result; it writes nothing to the database itself, so the caller
// must have stored the amount first. The wait taken here lives in the callback and lasts as long
// as that does. The continuation is skipped whenever Show returns true.
void ModifyFuturesBuyingPowerOnTheFly(ServerMessaging& messaging, WindowWork& work,
                                      const Access& access, const QString& trader,
                                      const QString& amount, std::function<void()> then) {
    account::StartFuturesOnTheFly(
        &work, access, messaging, trader, amount,
        [then = std::move(then), held = work.wait({})](const Outcome<account::FuturesPush>& sent) {
            using account::FuturesPush;
            if (Show(sent, {[](const FuturesPush& push) { Show(push.refused); },
                            account::PushPart::Records, // the record's, before the confirmation
                            [](const FuturesPush& push) {
                                // The outcome in push.refused has been shown by the first step, so
                                // a confirmation appears only if that outcome is done.
                                if (push.refused.isDone())
                                    MsgBox(push.confirmation, vbOKOnly, kTradingTitle);
                            }}))
                return;
            if (then)
                then();
        });
}

void cmdFBPOnFly_Click(frmUserMgmt& editor) {
    QString trader;
    if (!PromptForValue(editor.session(), QStringLiteral("Enter trader id:"),
                        QStringLiteral("Futures Buying Power"), trader))
        return;
    WindowWork& work = editor.work();
    // IsAllowedTrader looks the id up among the session's traders, so the check has to wait until
    // that list is there.
    work.afterTraderList(editor.session(), {}, [&editor, &work, trader] {
        if (!IsAllowedTrader(editor.session(), trader)) {
            MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly, kTradingTitle);
            return;
        }
        work.start(
            {},
            [access = Access::Of(editor.session()), trader = Trim(trader)] {
                return futures::ReadFuturesBuyingPower(access, trader);
            },
            [&editor, trader](const Outcome<Currency>& current) {
                // Nothing is asked or sent without the amount a raise is judged by.
                if (ShowIfNotDone(current))
                    return;
                // The second prompt opens only now, since RaiseRefusal needs this amount to
                // compare with.
                AskFuturesAmount(editor, trader, current.value());
            });
    });
}

// Checks the right first, so an administrator without it never sees the input form. Nothing is
// sent until the form was accepted and its text turned into lines.
void lblMassBPUpdate_Click(frmUserMgmt& editor, QWidget* trigger) {
    Session& session = editor.session();
    if (!editor.isAllowed(QStringLiteral("cmdHookMeUp"))) {
        MsgBox(QStringLiteral("Admin user, ") + session.sAdminUser +
               QStringLiteral(", has no permission"));
        return;
    }
    MsgBox(
        QStringLiteral("Please paste text from Excel:\r\n[Trader id] and [BuyingPower] values\r\n"
                       "to the input form."),
        vbInformation);
    // Owned here so that the form outlives its modal run: iResult and Data are read from it after
    // it closes. Any iResult other than 1 counts as giving up.
    const std::unique_ptr<QWidget> dialog =
        forms::Create(editor.session(), QStringLiteral("frmBeginningBalances"));
    forms::ShowModal(*dialog, &editor);
    if (forms::Property(*dialog, "iResult").toInt() != 1)
        return;
    const QStringList data = forms::Property(*dialog, "Data").toStringList();
    // Declared outside the lambda because CallShowingError returns only whether the call went
    // through. Text that cannot be turned into lines shows its error and stops before any push.
    QList<account::MassUpdateLine> lines;
    if (!CallShowingError([&] { lines = account::MassUpdateLines(data); }))
        return;
    // The hold on the trigger belongs to the callback, so the control that started the update
    // stays held while the update runs.
    account::StartMassUpdate(
        &editor, Access::Of(session), *session.messaging, session.traders, lines,
        [held = editor.work().wait({trigger})](const Outcome<account::MassUpdateRun>& pushed) {
            using account::MassUpdateRun;
            // What went out is on record all the same.
            Show(pushed,
                 {[](const MassUpdateRun& run) { Show(run.stopped); }, account::PushPart::Records,
                  [](const MassUpdateRun& run) {
                      // Comes after the error that stopped the run and after the records, and only
                      // if some lines were not sent.
                      if (!run.notSent.isEmpty())
                          MsgBox(account::NotSentText(run.notSent), vbExclamation, kTradingTitle);
                  }});
        });
}

} // namespace qb
