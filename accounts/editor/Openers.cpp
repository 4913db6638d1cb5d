// The editor's buttons and keys that open other screens.
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/diaCopy.h"
#include "qb/frmCreateUser.h"
#include "qb/frmPosition.h"
#include "qb/frmUserMgmt.h"
#include "qb/frmWebPermissionManager.h"

#include <QComboBox>
#include <QEvent>
#include <QEventLoop>

namespace qb {

namespace {

// Runs until the window is hidden or closed.
class ModalWait : public QObject {
public:
    explicit ModalWait(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    void exec() {
        if (window_.isVisible())
            loop_.exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &window_ && (e->type() == QEvent::Hide || e->type() == QEvent::Close))
            loop_.quit();
        return false;
    }

private:
    QWidget& window_;
    QEventLoop loop_;
};

// Shows a window modally, owned by its parent, and waits until it is closed.
void ShowModal(QWidget& window) {
    window.setWindowModality(Qt::WindowModal);
    window.show();
    ModalWait(window).exec();
}

} // namespace

void frmUserMgmt::OnCopySettings() {
    if (Trim(msUser).isEmpty()) {
        MsgBox(QStringLiteral("Please load trader information first"), vbOKOnly,
               QStringLiteral("Nothing to Copy"));
        return;
    }
    diaCopy& dialog = forms::Load<diaCopy>();
    dialog.sourceTrader = msUser;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void frmUserMgmt::OnNewUser() {
    frmCreateUser window(this);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

void frmUserMgmt::OnPositions() {
    frmPosition* positions = &forms::New<frmPosition>();
    positions->lstUsers->setCurrentText(msUser);
    positions->FindID();
    positions->ShowPositions();
    positions->show();
}

void frmUserMgmt::OnWebPermissionManager() {
    // The same right as the main window's button for it.
    UAPerms mainRights;
    mainRights.RetrieveFormObjects(QStringLiteral("frmMain"));
    if (!mainRights.isAllowed(QStringLiteral("cmdWebPermissionManager")))
        return;
    frmWebPermissionManager& manager = forms::Load<frmWebPermissionManager>();
    manager.setParent(this, manager.windowFlags() | Qt::Window);
    ShowModal(manager);
}

} // namespace qb
