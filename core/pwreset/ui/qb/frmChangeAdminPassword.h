#pragma once
#include "qb/PasswordReset.h"

namespace qb {

// "Change Admin Password": sets the password of the administrator selected
// on the administrators screen (its box txtUser, read at OK).
class frmChangeAdminPassword : public PasswordResetDialog {
    Q_OBJECT
public:
    explicit frmChangeAdminPassword(Session& session, QWidget* parent = nullptr);

protected:
    void cmdOK_Click() override;
};

} // namespace qb
