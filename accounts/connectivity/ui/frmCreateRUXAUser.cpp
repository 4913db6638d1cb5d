/*
 * Shows and saves the RUXA settings of the user id in sUser, which must be set before the first
 * show. That first show starts a read through work_, whose handler keeps the result in stored_ and
 * fills the boxes. Save sends the box texts together with stored_ to the write, and its handler
 * decides whether the dialog closes. Both jobs take copies of what they need and leave the widgets
 * to the handlers.
 */
#include "qb/frmCreateRUXAUser.h"

#include "qb/Access.h"
#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmCreateRUXAUser::frmCreateRUXAUser(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmCreateRUXAUser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9.75);
    setFont(tahoma);
    // 292 by 314 pixels after the whole-number division.
    resize(4380 / 15, 4710 / 15);

    // Has no parent yet; rows->addLayout below attaches it to the dialog, which already owns the
    // widgets placed in it.
    auto* grid = new QGridLayout;
    auto row = [&](const char* name, const char* caption, bool hint) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QStringLiteral("lblCreateRUXAUser"));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        // Read once, before anything is added: the label makes the count grow, so asking again for
        // the edit would put it one row lower.
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        if (hint) {
            edit->setMaximumWidth(40);
            grid->addWidget(new QLabel(QStringLiteral("( 0 or 1 )"), this), r, 2);
        }
        return edit;
    };
    txtCreateRUXAUser_BrokerID = row("txtCreateRUXAUser_BrokerID", "Broker ID:", false);
    txtCreateRUXAUser_BrokerID->setReadOnly(true);
    txtCreateRUXAUser_Executor = row("txtCreateRUXAUser_Executor", "Executor:", false);
    txtCreateRUXAUser_QuoteServer = row("txtCreateRUXAUser_QuoteServer", "Quote Server:", false);
    txtCreateRUXAUser_MaxShares = row("txtCreateRUXAUser_MaxShares", "Max. Shares:", false);
    txtCreateRUXAUser_ExemptShortSale =
        row("txtCreateRUXAUser_ExemptShortSale", "Exempt Short Sale:", true);
    txtCreateRUXAUser_BpOverride = row("txtCreateRUXAUser_BpOverride", "BP Override: ", true);
    // Needs all six boxes to exist, since boxes() returns the pointers assigned just above.
    SetRUXABoxRules(boxes());
    chkUserRights = new QCheckBox(QStringLiteral("User Rights"), this);
    chkUserRights->setObjectName(QStringLiteral("chkUserRights"));
    chkUserRights->setEnabled(false);
    grid->addWidget(chkUserRights, grid->rowCount(), 0, 1, 2);

    btnCreateRUXAUser_Save = new QPushButton(QStringLiteral("Save"), this);
    btnCreateRUXAUser_Save->setObjectName(QStringLiteral("btnCreateRUXAUser_Save"));
    btnCreateRUXAUser_Save->setDefault(true);
    btnCreateRUXAUser_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCreateRUXAUser_Cancel->setObjectName(QStringLiteral("btnCreateRUXAUser_Cancel"));
    // Otherwise Cancel would become the default button while it has the focus; this way Enter
    // stays with Save.
    btnCreateRUXAUser_Cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCreateRUXAUser_Save);
    buttons->addStretch();
    buttons->addWidget(btnCreateRUXAUser_Cancel);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(grid);
    rows->addStretch();
    rows->addLayout(buttons);

    connect(btnCreateRUXAUser_Save, &QPushButton::clicked, this, [this] { Save_Click(); });
    connect(btnCreateRUXAUser_Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The order is a contract with SetRUXABoxRules and RuxaTexts, which know the boxes by position
// only; swapping two would apply the wrong rule and pass a text as another setting.
QList<QLineEdit*> frmCreateRUXAUser::boxes() const {
    return {txtCreateRUXAUser_BrokerID,        txtCreateRUXAUser_Executor,
            txtCreateRUXAUser_QuoteServer,     txtCreateRUXAUser_MaxShares,
            txtCreateRUXAUser_ExemptShortSale, txtCreateRUXAUser_BpOverride};
}

// A window can be shown more than once, for example after being hidden. loaded_ limits the read to
// the first time, so a later show does not overwrite what was typed.
void frmCreateRUXAUser::showEvent(QShowEvent* e) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void frmCreateRUXAUser::Form_Load() {
    setWindowTitle(QStringLiteral("RUXA Configuration: ") + sUser);
    txtCreateRUXAUser_BrokerID->setText(sUser);
    const QList<QLineEdit*> shown = boxes();
    QList<QWidget*> hold(shown.begin(), shown.end());
    // Cancel is not in this list, whereas Save_Click passes both buttons.
    hold << btnCreateRUXAUser_Save;
    // The access and the trimmed id are captured by value, so the read does not depend on the
    // dialog's members.
    work_->start(
        hold,
        [access = Access::Of(session_), broker = Trim(sUser)] {
            return connectivity::ReadRuxaSettings(access, broker);
        },
        [this](const Outcome<std::optional<RuxaSettings>>& read) {
            // When the read did not finish or found no settings, stored_ and the text members keep
            // their values, and the boxes below are filled from those.
            if (!ShowIfNotDone(read) && read.value()) {
                const RuxaSettings& stored = *read.value();
                // Kept whole because the boxes show less: an executor stored as "host1:7000"
                // appears as "host1", and its port remains only in stored_.
                stored_ = stored;
                sExecutor = ParseSocketAddress(stored.executor);
                sQuoteServer = ParseSocketAddress(stored.quoteServer);
                sMaxShares = stored.maxShares;
                sExempt = stored.exempt;
                sBuyingPowerOverride = stored.bpOverride;
            }
            txtCreateRUXAUser_Executor->setText(sExecutor);
            txtCreateRUXAUser_QuoteServer->setText(sQuoteServer);
            txtCreateRUXAUser_MaxShares->setText(sMaxShares);
            txtCreateRUXAUser_ExemptShortSale->setText(sExempt);
            txtCreateRUXAUser_BpOverride->setText(sBuyingPowerOverride);
        });
}

// Copies the trimmed entries into the members, then starts the write. The id comes from sUser, not
// from the read-only Broker ID box.
void frmCreateRUXAUser::Save_Click() {
    sBrokerID = Trim(sUser);
    sExecutor = Trim(txtCreateRUXAUser_Executor->text());
    sQuoteServer = Trim(txtCreateRUXAUser_QuoteServer->text());
    sMaxShares = Trim(txtCreateRUXAUser_MaxShares->text());
    sExempt = Trim(txtCreateRUXAUser_ExemptShortSale->text());
    sBuyingPowerOverride = Trim(txtCreateRUXAUser_BpOverride->text());
    iUserRight = chkUserRights->isChecked();
    // The edits carry the texts as RuxaTexts reads them from the boxes, not the trimmed members,
    // plus stored_ with the ports that the boxes leave out.
    work_->start(
        {btnCreateRUXAUser_Save, btnCreateRUXAUser_Cancel},
        [access = Access::Of(session_),
         edits = connectivity::RuxaEdits{sBrokerID, RuxaTexts(boxes()), stored_}] {
            return connectivity::WriteRuxaSettings(access, edits);
        },
        [this](const Outcome<RuxaSettings>& written) {
            // Must be tested first: returning here skips accept(), which would close the dialog
            // and lose the entries.
            if (written.isRefused())
                return ShowRefusal(written.refusal()); // the dialog stays for a correction
            if (!ShowIfNotDone(written, &ShowRUXASaveError))
                MsgBox(QStringLiteral("User Is Updated Successfully."), vbOKOnly);
            // Reached after a failed write as well as a successful one, so an accepted dialog does
            // not tell the caller that the settings were written.
            accept();
        });
}

} // namespace qb
