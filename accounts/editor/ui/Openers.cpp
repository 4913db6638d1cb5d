// The editor's buttons and keys that open other subsystems' windows, by name.
#include "qb/Access.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"

#include <memory>

namespace qb {

namespace {

void BringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// Needs a loaded trader as the source to copy from. The dialog is told the trader before it is
// shown, and again on each click, so it follows the trader now loaded.
void frmUserMgmt::OnCopySettings() {
    if (Trim(msUser).isEmpty()) {
        MsgBox(QStringLiteral("Please load trader information first"), vbOKOnly,
               QStringLiteral("Nothing to Copy"));
        return;
    }
    QWidget& dialog = forms::Load(session_, QStringLiteral("diaCopy"));
    forms::SetProperty(dialog, "sourceTrader", msUser);
    BringForward(dialog);
}

void frmUserMgmt::OnNewUser() {
    forms::Open(session_, QStringLiteral("frmCreateUser"), forms::Mode::NewModalOwned, this);
}

// One modeless wizard; its Exit only hides it.
void frmUserMgmt::OnNewUserWizard() {
    BringForward(forms::Load(session_, QStringLiteral("frmNewUser")));
}

void frmUserMgmt::OnNewRUXAUser() {
    if (msUser.isEmpty()) {
        MsgBox(QStringLiteral("Invalid User ID!"), vbOKOnly);
        return;
    }
    // This dialog is created anew and destroyed when the function returns, unlike those fetched
    // with forms::Load, so it must be modal. The trader is set first because ShowModal comes back
    // only after the dialog closes.
    std::unique_ptr<QWidget> dialog = forms::Create(session_, QStringLiteral("frmCreateRUXAUser"));
    forms::SetProperty(*dialog, "sUser", msUser);
    forms::ShowModal(*dialog, this);
}

// Asks for a new window at each click, so positions of several traders can be open side by side.
// ShowTrader is called by name before the window is shown, so renaming that method breaks this
// call without the compiler noticing.
void frmUserMgmt::OnPositions() {
    QWidget& positions = forms::New(session_, QStringLiteral("frmPosition"));
    forms::Invoke(positions, "ShowTrader", msUser);
    positions.show();
}

// Reads the rights of frmMain at each click rather than using the editor's own, which cover a
// different form. The window opens from the answer, so a failed read shows its error and opens
// nothing.
void frmUserMgmt::OnWebPermissionManager() {
    // The same right as the main window's button for it.
    work_->start(
        {},
        [access = Access::Of(session_)] {
            return ReadFormObjects(access, QStringLiteral("frmMain"));
        },
        [this](const Outcome<ObjectRights>& read) {
            if (ShowIfNotDone(read))
                return;
            UAPerms mainRights;
            CallShowingError([&] { mainRights.TakeFormObjects(read.value()); });
            // Without the right the click ends here with no message.
            if (!mainRights.isAllowed(QStringLiteral("cmdWebPermissionManager")))
                return;
            // Modal to this editor's window only, so the application's other windows stay usable.
            forms::ShowModal(forms::Load(session_, QStringLiteral("frmWebPermissionManager")), this,
                             Qt::WindowModal);
        });
}

} // namespace qb
