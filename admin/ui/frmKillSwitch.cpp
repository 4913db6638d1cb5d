/*
 * Lets the user pick a firm, asks for confirmation and then starts the kill switch for it, showing
 * how many traders have been told. btnKill_Click starts the run, ShowProgress follows it and
 * EndKill deals with the result. killing_ is shared between them and closeEvent: while it is set
 * the window refuses to close.
 */
#include "qb/frmKillSwitch.h"

#include "qb/Dialogs.h"
#include "qb/FirmOperations.h"
#include "qb/FirmPickList.h"
#include "qb/FirmRules.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {
// With done at 3 and traders at 12 this reads "Traders told: 3 of 12".
QString ToldText(const KillSwitchRun& run) {
    return QStringLiteral("Traders told: %1 of %2").arg(run.done).arg(run.traders);
}
} // namespace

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

    // Enables the button at the first selection and does not disable it again, which is why
    // btnKill_Click checks the selection for itself.
    connect(lstMPID, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstMPID->selectedItems().isEmpty())
            btnKill->setEnabled(true);
    });
    connect(btnKill, &QPushButton::clicked, this, [this] { btnKill_Click(); });
    // Goes through closeEvent, so it is subject to the same refusal during a run as the window's
    // own close button.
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
    // Copied before the question is shown, so the run uses the firm that was selected at the
    // click.
    const QString mpid = selected.first()->text();
    if (MsgBox(firms::kKillSwitchQuestion, vbYesNo) != vbYes)
        return;
    // Set after the user has said yes and before the run starts, so answering no leaves the window
    // free to close.
    killing_ = true;
    KillSwitchShow show;
    show.killed = [](const PartFailures<FirmPart>& failed) {
        ShowFailures(failed); // the kill's audit record
    };
    show.telling = [this](const KillSwitchRun& run) { ShowProgress(run); };
    show.recorded = [](const PartFailures<FirmPart>& failed) {
        ShowFailures(failed); // the run goes on
    };
    // The result handler owns what wait() returned for the three controls, which ties that hold to
    // the handler's lifetime and not to this method's.
    StartKillSwitch(this, Access::Of(session_), *session_.messaging, mpid, std::move(show),
                    [this, held = work_->wait({lstMPID, btnKill, cmdCancel})](
                        const Outcome<KillSwitchRun>& killed) { EndKill(killed); });
}

// The label is hidden until the first report, so it takes up no room before a run.
void frmKillSwitch::ShowProgress(const KillSwitchRun& run) {
    lblProgress->setText(ToldText(run));
    lblProgress->show();
}

void frmKillSwitch::EndKill(const Outcome<KillSwitchRun>& killed) {
    // Must come before the calls to close() below, which closeEvent would otherwise ignore.
    killing_ = false;
    if (!killed.isDone()) {
        ShowIfNotDone(killed);  // a cancel (Exit's Stop) shows nothing
        // A refusal closes the window, while a failed or cancelled run leaves it open.
        if (killed.isRefused()) // the firm is not one the switch may kill
            close();
        return;
    }
    const KillSwitchRun& run = killed.value();
    lblProgress->setText(ToldText(run));
    // A completed run can still have traders who were not told; they are named in a warning
    // instead of the plain message, and the window closes either way.
    if (run.notTold.isEmpty())
        MsgBox(firms::KillSwitchDoneText(run.mpid));
    else
        MsgBox(firms::KillSwitchNotToldText(run.mpid, run.notTold), vbExclamation);
    close();
}

} // namespace qb
