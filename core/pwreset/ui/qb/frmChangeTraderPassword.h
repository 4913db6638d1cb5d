#pragma once
#include "qb/PasswordReset.h"

#include <cstdint>

namespace qb {

// "Change Trader Password": sets the password of the trader whose id stands
// in the account editor's trader box (read at OK).
class frmChangeTraderPassword : public PasswordResetDialog {
    Q_OBJECT
public:
    explicit frmChangeTraderPassword(Session& session, QWidget* parent = nullptr);

    // The position (from 1) of the first character of Source at Start or
    // after it that is (Include) or is not (!Include) one of the characters
    // of Table, letter case ignored; 0 when there is none.
    int32_t InstrTbl(int32_t Start, const QString& Source, const QString& Table,
                     bool Include) const;

protected:
    void cmdOK_Click() override;
};

} // namespace qb
