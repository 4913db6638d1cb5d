#include "qb/frmKillSwitch.h"

#include "qb/Audit.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/FirmCalls.h"
#include "qb/FirmRules.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmKillSwitch::frmKillSwitch(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
    setObjectName(QStringLiteral("frmKillSwitch"));
    setWindowTitle(QStringLiteral("Kill Switch"));

    txtInfo = new QLabel(QStringLiteral("Select firm/MPID to zero kill:"), this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    lstMPID = new QListWidget(this);
    lstMPID->setObjectName(QStringLiteral("lstMPID"));
    lstMPID->setSelectionMode(QAbstractItemView::SingleSelection);
    btnKill = new QPushButton(QStringLiteral("Kill"), this);
    btnKill->setObjectName(QStringLiteral("btnKill"));
    QFont bold = btnKill->font();
    bold.setBold(true);
    btnKill->setFont(bold);
    btnKill->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKill);
    buttons->addWidget(cmdCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(txtInfo);
    rows->addWidget(lstMPID, 1);
    rows->addLayout(buttons);
    resize(202, 313);

    connect(lstMPID, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstMPID->selectedItems().isEmpty())
            btnKill->setEnabled(true);
    });
    connect(btnKill, &QPushButton::clicked, this, [this] { btnKill_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    Form_Load();
}

void frmKillSwitch::Form_Load() {
    try {
        lstMPID->addItems(AdministratorFirms(session_.cnBackup, session_.sAdminUser));
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnBackup);
    }
}

void frmKillSwitch::btnKill_Click() {
    const QList<QListWidgetItem*> selected = lstMPID->selectedItems();
    if (selected.isEmpty())
        return;
    const QString mpid = selected.first()->text();
    if (MsgBox(firms::kKillSwitchQuestion, vbYesNo) != vbYes)
        return;

    KillSwitchResult killed;
    try {
        killed = KillSwitchByMPID(session_.cnCurrent, session_.sAdminUser, session_.sLocalIP, mpid);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        return;
    }
    if (killed.returnValue == -2) {
        MsgBox(firms::KillSwitchRefusedText(mpid));
        close();
        return;
    }

    WriteAudit(session_, AuditTraderChange, firms::KillSwitchAuditDetails(mpid));
    // The database has zeroed them all: one trader that cannot be told does
    // not keep the others from being told.
    QStringList notTold;
    const QString amount = QStringLiteral("0");
    for (const std::optional<QString>& id : std::as_const(killed.traders)) {
        QString trader;
        try {
            if (!id)
                Raise(vbErrInvalidNull);
            trader = *id;
            const ConfigDelivery delivery = SendBuyingPower(trader, amount);
            if (!delivery.delivered())
                notTold.append(trader + QStringLiteral(": ") +
                               NotSentToConfigText(delivery.failed));
        } catch (const std::exception& error) {
            const QString reason = ErrorDescription(error);
            notTold.append((trader.isEmpty() ? QStringLiteral("?") : trader) +
                           QStringLiteral(": ") + reason);
            if (!trader.isEmpty())
                WriteAudit(session_, AuditTraderChange,
                           firms::BuyingPowerNotSentAuditDetails(trader, amount, reason));
        }
    }
    if (notTold.isEmpty())
        MsgBox(firms::KillSwitchDoneText(mpid));
    else
        MsgBox(firms::KillSwitchNotToldText(mpid, notTold), vbExclamation);
    close();
}

ConfigDelivery frmKillSwitch::SendBuyingPower(const QString& trader, const QString& amount) {
    const QString plain = QString(amount).remove(QLatin1Char(','));
    const QString updateText = UpdateBroadcastEnvelope({trader}, QStringLiteral("BP"), {plain});
    const QString adminText = PerRecipientEnvelope({trader}, QStringLiteral("%BP|") + plain);
    const ConfigDelivery delivery = Messaging().TellServers(updateText, adminText);
    DoEvents();
    WriteAudit(session_, AuditTraderChange,
               delivery.delivered()
                   ? firms::BuyingPowerAuditDetails(trader, plain)
                   : firms::BuyingPowerNotReachedAuditDetails(trader, plain, delivery.failed));
    return delivery;
}

} // namespace qb
