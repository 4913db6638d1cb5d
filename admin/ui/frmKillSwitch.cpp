#include "qb/frmKillSwitch.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmOperations.h"
#include "qb/FirmPickList.h"
#include "qb/FirmRules.h"
#include "qb/MessageKinds.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmKillSwitch::frmKillSwitch(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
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
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKill);
    buttons->addWidget(cmdCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(txtInfo);
    rows->addWidget(lstMPID, 1);
    rows->addWidget(lblProgress);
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
    FillAdministratorFirms(*work_, session_, lstMPID);
}

void frmKillSwitch::closeEvent(QCloseEvent* event) {
    if (killing_) {
        event->ignore(); // the traders are told to the last before it closes
        return;
    }
    QWidget::closeEvent(event);
}

void frmKillSwitch::btnKill_Click() {
    const QList<QListWidgetItem*> selected = lstMPID->selectedItems();
    if (selected.isEmpty())
        return;
    const QString mpid = selected.first()->text();
    if (MsgBox(firms::kKillSwitchQuestion, vbYesNo) != vbYes)
        return;
    killing_ = true;
    work_->start(
        {lstMPID, btnKill, cmdCancel},
        [access = Access::Of(session_), mpid] { return KillFirm(access, mpid); },
        [this, mpid](const Outcome<KillSwitchResult>& killed) {
            if (!killed.isDone()) {
                killing_ = false;
                ShowIfNotDone(killed);
                if (killed.isRefused()) // the firm is not one the switch may kill
                    close();
                return;
            }
            TakeKill(mpid, killed.value(), killed.failedParts());
        });
}

void frmKillSwitch::TakeKill(const QString& mpid, const KillSwitchResult& killed,
                             const Failures& failed) {
    ShowFailures(failed); // the audit record's
    // The database has zeroed them all: one trader that cannot be told does
    // not keep the others from being told.
    killedFirm_ = mpid;
    toTell_ = killed.traders;
    traders_ = int(toTell_.size());
    told_ = 0;
    notTold_.clear();
    TellNextTrader();
}

void frmKillSwitch::TellNextTrader() {
    if (toTell_.isEmpty())
        return EndKill();
    lblProgress->setText(QStringLiteral("Traders told: %1 of %2").arg(told_).arg(traders_));
    lblProgress->show();
    const std::optional<QString> id = toTell_.takeFirst();
    const QString amount = QStringLiteral("0");
    QString reason;
    try {
        if (!id)
            Raise(vbErrInvalidNull);
        // An id its message cannot carry is not told, and recorded so.
        const Outcome<BuyingPowerTexts> texts = BuyingPowerPush(*id, amount);
        if (texts.isDone())
            return SendBuyingPower(*id, amount, texts.value());
        reason = texts.reason();
    } catch (const std::exception& error) {
        reason = ErrorDescription(error);
    }
    notTold_.append((id ? *id : QStringLiteral("?")) + QStringLiteral(": ") + reason);
    RecordTold(id ? firms::BuyingPowerNotSentAuditDetails(*id, amount, reason) : QString());
}

void frmKillSwitch::RecordTold(const QString& details) {
    ++told_;
    if (details.isEmpty())
        return TellNextTrader();
    work_->start(
        {lstMPID, btnKill, cmdCancel},
        [access = Access::Of(session_), details] {
            return WriteAuditRecord(access, AuditTraderChange, details);
        },
        [this](const Outcome<Nothing>& recorded) {
            ShowIfNotDone(recorded); // the run goes on
            TellNextTrader();
        });
}

void frmKillSwitch::EndKill() {
    killing_ = false;
    lblProgress->setText(QStringLiteral("Traders told: %1 of %2").arg(told_).arg(traders_));
    if (notTold_.isEmpty())
        MsgBox(firms::KillSwitchDoneText(killedFirm_));
    else
        MsgBox(firms::KillSwitchNotToldText(killedFirm_, notTold_), vbExclamation);
    close();
}

void frmKillSwitch::SendBuyingPower(const QString& trader, const QString& plain,
                                    const BuyingPowerTexts& texts) {
    session_.messaging->TellServers(
        texts.update, texts.admin, work_,
        [this, trader, plain,
         held = work_->wait({lstMPID, btnKill, cmdCancel})](const ConfigDelivery& delivery) {
            if (delivery.delivered())
                return RecordTold(firms::BuyingPowerAuditDetails(trader, plain));
            notTold_.append(trader + QStringLiteral(": ") + NotSentToConfigText(delivery.failed));
            RecordTold(firms::BuyingPowerNotReachedAuditDetails(trader, plain, delivery.failed));
        });
}

} // namespace qb
