/*
 * Changes buying power outside the ordered save: one trader's futures amount from two prompts, or
 * many traders' amounts from pasted lines. The futures path stores first and tells the servers
 * afterwards: WriteFuturesBuyingPower must answer Written before ModifyFuturesBuyingPowerOnTheFly
 * runs. The Futures section's save goes through the same two functions in the same order. The mass
 * path sends its messages line by line and audits whether each trader's went out.
 */
#include "qb/BuyingPowerOnTheFly.h"

#include "qb/AccountCalls.h"
#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/FuturesCalls.h"
#include "qb/FuturesRules.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/frmPrompt.h"
#include "qb/frmUserMgmt.h"

#include <memory>

namespace qb {

namespace {
const QString kTradingTitle = QStringLiteral("Quellborne Trading");
} // namespace

ConfigDelivery PushBuyingPower(const account::BuyingPowerMessage& message) {
    const ConfigDelivery delivery = Messaging().TellServers(message.updateText, message.adminText);
    // Lets waiting events run between sends, so other handlers may run before this returns.
    DoEvents();
    return delivery;
}

void ModifyFuturesBuyingPowerOnTheFly(Session& session, const QString& trader,
                                      const QString& amount) {
    const account::FuturesBuyingPowerMessage message =
        account::MakeFuturesBuyingPowerMessage(trader, amount);
    const ConfigDelivery delivery = Messaging().SendToConfig(message.configText);
    DoEvents();
    // A record is written in either case; its details tell whether the configuration servers got
    // the amount.
    WriteAudit(session, AuditTraderChange,
               delivery.delivered()
                   ? message.auditDetails
                   : account::FuturesNotSentAuditDetails(trader, amount, delivery.failed));
    MsgBox(message.confirmation, vbOKOnly, kTradingTitle);
}

// The amount and its audit record share one transaction, so neither is committed without the
// other. On any answer but Written the transaction is rolled back; the missing permission is shown
// here, a conflict is left to the caller to report.
futures::FuturesWrite WriteFuturesBuyingPower(Session& session, const QString& trader,
                                              Currency amount,
                                              const std::optional<QVariant>& loaded) {
    Transaction transaction(session.cnCurrent);
    const futures::FuturesWrite written =
        futures::SetFuturesBuyingPower(session.cnCurrent, trader, amount, loaded);
    if (written != futures::FuturesWrite::Written) {
        transaction.rollback();
        if (written == futures::FuturesWrite::NotPermissioned)
            MsgBox(QStringLiteral("Trader '") + trader +
                   QStringLiteral("' has not been permissioned for Futures trading"));
        return written;
    }
    InsertAudit(session, AuditTraderChange,
                trader + QStringLiteral(", New Futures Buying Power = ") + amount.toShortText());
    transaction.commit();
    return written;
}

// A failed read is shown and answered with a default Currency instead of an exception.
Currency GetBeginningBalance(ado::Connection& cn, const QString& trader) {
    try {
        return account::BeginningBalance(cn, Trim(trader));
    } catch (const std::exception& error) {
        ShowDBError(error, cn);
        return Currency();
    }
}

// After a failed read the answer is zero, and callers compare new amounts with it. An
// administrator without "phRaiseBP" is then refused any amount above zero.
Currency GetFuturesBuyingPower(ado::Connection& cn, const QString& trader) {
    try {
        return futures::FuturesBuyingPower(cn, Trim(trader));
    } catch (const std::exception& error) {
        ShowDBError(error, cn);
        return Currency();
    }
}

void cmdFBPOnFly_Click(frmUserMgmt& editor) {
    Session& session = editor.session();
    QString trader;
    if (!PromptForValue(QStringLiteral("Enter trader id:"), QStringLiteral("Futures Buying Power"),
                        trader))
        return;
    // The trader is checked before his amount is read or a second prompt appears.
    if (!IsAllowedTrader(session, trader)) {
        MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly, kTradingTitle);
        return;
    }
    const Currency current = GetFuturesBuyingPower(session.cnCurrent, trader);
    QString amount;
    if (!PromptForValue(QStringLiteral("Enter new buying power:"), QStringLiteral("Buying Power"),
                        amount))
        return;
    // Separators are removed before the text is parsed; a text that is no amount gives an empty
    // optional and ends the action.
    const std::optional<Currency> value = account::AmountOf(account::WithoutSeparators(amount));
    if (!value) {
        MsgBox(QStringLiteral("Bad buying power value"), vbOKOnly, kTradingTitle);
        return;
    }
    // Only a raise needs the right: with 1000 stored, 1000 or less passes and 1000.01 is refused.
    if (!editor.isAllowed(QStringLiteral("phRaiseBP")) && *value > current) {
        MsgBox(QStringLiteral("You are not allowed to raise trader's futures buying power"));
        return;
    }
    // The servers hear the amount once the database holds it: told a value
    // it never stored, they would lose it at their next load.
    try {
        if (WriteFuturesBuyingPower(session, trader, *value) == futures::FuturesWrite::Written)
            ModifyFuturesBuyingPowerOnTheFly(session, trader, amount);
    } catch (const std::exception& error) {
        ShowDBError(error, session.cnCurrent);
    }
}

void lblMassBPUpdate_Click(frmUserMgmt& editor) {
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
    const std::unique_ptr<QWidget> dialog = forms::Create(QStringLiteral("frmBeginningBalances"));
    forms::ShowModal(*dialog, &editor);
    // Any result but 1 counts as cancelled, and nothing is sent.
    if (forms::Property(*dialog, "iResult").toInt() != 1)
        return;
    const QStringList data = forms::Property(*dialog, "Data").toStringList();
    // Each trader's record follows its messages and says whether they all
    // went out; those that did not are named in one box at the end.
    QStringList notSent;
    // The try surrounds the whole loop, so an exception ends the run at that line. Traders already
    // handled keep their messages and records, and those gathered in notSent are still named
    // below.
    try {
        for (const account::MassUpdateLine& line : account::MassUpdateLines(data)) {
            // The pasted id is brought to the spelling of the session's trader list, and messages,
            // audit and final box use that spelling.
            const QString trader = account::ListSpelling(line.trader, session.aTraderIDs);
            const account::BuyingPowerMessage message =
                account::MakeBuyingPowerMessage(trader, line.amount);
            const ConfigDelivery delivery = PushBuyingPower(message);
            if (delivery.delivered()) {
                WriteAudit(session, AuditTraderChange, message.auditDetails);
            } else {
                WriteAudit(session, AuditTraderChange,
                           account::NotSentAuditDetails(trader, line.amount, delivery.failed));
                notSent << trader;
            }
        }
    } catch (const std::exception& error) {
        ShowDBError(error);
    }
    if (!notSent.isEmpty())
        MsgBox(account::NotSentText(notSent), vbExclamation, kTradingTitle);
}

} // namespace qb
