#pragma once
#include "qb/EditorSection.h"

class QComboBox;

namespace qb {

// Account Settings (frame id 1): the account record, buying power, limits
// and platforms of the trader.
class fraAccount : public EditorSection {
    Q_OBJECT
public:
    explicit fraAccount(frmUserMgmt& editor);

    // Filled by the window's load.
    QComboBox* cmbOffice;
    QComboBox* txtUserType;
    QComboBox* txtFirm;

    void RunLoaders() override;
};

} // namespace qb
