#include "qb/BuyingPowerOnTheFly.h"

#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/FuturesOperations.h"
#include "qb/MessageKinds.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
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
    QString amount;
    if (!PromptForValue(editor.session(), QStringLiteral("Enter new buying power:"),
                        QStringLiteral("Buying Power"), amount))
        return;
    const std::optional<Currency> value = account::AmountOf(account::WithoutSeparators(amount));
    if (!value) {
        MsgBox(QStringLiteral("Bad buying power value"), vbOKOnly, kTradingTitle);
        return;
    }
    if (const std::optional<Refusal> refused =
            futures::RaiseRefusal(editor.isAllowed(QStringLiteral("phRaiseBP")), *value, current))
        return ShowRefusal(*refused);
    // Nothing is written that its message could not carry.
    if (const std::optional<Refusal> refused = CheckBuyingPowerFields(trader, amount))
        return ShowRefusal(*refused);
    // The servers hear the amount once the database holds it: told a value
    // it never stored, they would lose it at their next load.
    const Access access = Access::Of(editor.session());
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
            if (written.value())
                ModifyFuturesBuyingPowerOnTheFly(messaging, work, access, trader, amount);
        });
}
} // namespace

void PushBuyingPower(ServerMessaging& messaging, WindowWork& work,
                     const account::BuyingPowerMessage& message,
                     std::function<void(const ConfigDelivery&)> then) {
    // The next push waits until the links have seen how this one ended.
    messaging.TellServers(
        message.updateText, message.adminText, &work,
        [&work, held = work.wait({}), then = std::move(then)](const ConfigDelivery& delivery) {
            work.afterPendingEvents({}, [delivery, then] { then(delivery); });
        });
}

void ModifyFuturesBuyingPowerOnTheFly(ServerMessaging& messaging, WindowWork& work,
                                      const Access& access, const QString& trader,
                                      const QString& amount, std::function<void()> then) {
    const Outcome<account::FuturesBuyingPowerMessage> made =
        account::MakeFuturesBuyingPowerMessage(trader, amount);
    if (!made.isDone()) {
        // Saved, not sent: the record says so before the refusal's box.
        ShowIfNotDone(made);
        StartAuditWrite(access,
                        {{AuditTraderChange,
                          account::FuturesRefusedAuditDetails(trader, amount, made.reason())}},
                        &ShowAuditFailures);
        if (then)
            then();
        return;
    }
    const account::FuturesBuyingPowerMessage& message = made.value();
    messaging.SendToConfig(
        message.configText, &work,
        [&work, access, trader, amount, auditDetails = message.auditDetails,
         confirmation = message.confirmation, then = std::move(then),
         held = work.wait({})](const ConfigDelivery& delivery) {
            const QString details =
                delivery.delivered()
                    ? auditDetails
                    : account::FuturesNotSentAuditDetails(trader, amount, delivery.failed);
            work.start(
                {},
                [access, details] { return WriteAuditRecord(access, AuditTraderChange, details); },
                [confirmation, then](const Outcome<Nothing>& written) {
                    ShowIfNotDone(written); // the record's failure, before the confirmation
                    MsgBox(confirmation, vbOKOnly, kTradingTitle);
                    if (then)
                        then();
                });
        });
}

void cmdFBPOnFly_Click(frmUserMgmt& editor) {
    QString trader;
    if (!PromptForValue(editor.session(), QStringLiteral("Enter trader id:"),
                        QStringLiteral("Futures Buying Power"), trader))
        return;
    WindowWork& work = editor.work();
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
                AskFuturesAmount(editor, trader, current.value());
            });
    });
}

namespace {

// A mass update under way: each trader's record follows its messages and
// says whether they all went out; those that did not are named in one box
// at the end.
struct MassUpdateRun {
    QList<account::MassUpdateLine> lines;
    qsizetype next = 0;
    QStringList details;
    QStringList notSent;
    // Holds "(Mass Update)" until the records are written: the pushes take
    // turns with the events, and a second run must not start inside this one.
    std::shared_ptr<void> busy;
};

void WriteMassUpdateRecords(frmUserMgmt& editor, MassUpdateRun& run) {
    editor.work().start(
        {},
        [access = Access::Of(editor.session()), details = run.details] {
            QList<AuditEntry> entries;
            for (const QString& record : details)
                entries.append({AuditTraderChange, record});
            return WriteAuditEntries(access, entries);
        },
        [notSent = run.notSent, busy = std::move(run.busy)](const Outcome<Nothing>& written) {
            if (!ShowIfNotDone(written))
                ShowFailures(written.failedParts());
            if (!notSent.isEmpty())
                MsgBox(account::NotSentText(notSent), vbExclamation, kTradingTitle);
        });
}

// One line's messages; the next line once the events they queued have run.
void PushNextMassUpdateLine(frmUserMgmt& editor, const std::shared_ptr<MassUpdateRun>& run) {
    if (run->next >= run->lines.size())
        return WriteMassUpdateRecords(editor, *run);
    const account::MassUpdateLine& line = run->lines[run->next++];
    const QString trader = account::ListSpelling(line.trader, editor.session().traders);
    const Outcome<account::BuyingPowerMessage> made =
        account::MakeBuyingPowerMessage(trader, line.amount);
    // A line that is refused stops the pushes; what went out is on record.
    if (ShowIfNotDone(made))
        return WriteMassUpdateRecords(editor, *run);
    const bool pushed = CallShowingError([&] {
        const account::BuyingPowerMessage& message = made.value();
        PushBuyingPower(*editor.session().messaging, editor.work(), message,
                        [&editor, run, trader, amount = line.amount,
                         auditDetails = message.auditDetails](const ConfigDelivery& delivery) {
                            if (delivery.delivered()) {
                                run->details << auditDetails;
                            } else {
                                run->details << account::NotSentAuditDetails(trader, amount,
                                                                             delivery.failed);
                                run->notSent << trader;
                            }
                            PushNextMassUpdateLine(editor, run);
                        });
    });
    // A line that fails stops the pushes; what went out is on record.
    if (!pushed)
        WriteMassUpdateRecords(editor, *run);
}

} // namespace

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
    const std::unique_ptr<QWidget> dialog =
        forms::Create(editor.session(), QStringLiteral("frmBeginningBalances"));
    forms::ShowModal(*dialog, &editor);
    if (forms::Property(*dialog, "iResult").toInt() != 1)
        return;
    const QStringList data = forms::Property(*dialog, "Data").toStringList();
    auto run = std::make_shared<MassUpdateRun>();
    run->busy = editor.work().wait({trigger});
    CallShowingError([&] {
        for (const account::MassUpdateLine& line : account::MassUpdateLines(data))
            run->lines.append(line);
    });
    PushNextMassUpdateLine(editor, run);
}

} // namespace qb
