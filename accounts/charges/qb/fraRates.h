#pragma once
#include "qb/EditorSection.h"

class QPushButton;
class QToolButton;
class QTreeWidget;

namespace qb {

// Rates (frame id 6): the trader's charge and rebate lists with their filters.
class fraRates : public EditorSection {
    Q_OBJECT
public:
    explicit fraRates(frmUserMgmt& editor);

    QTreeWidget* lstCommRate;
    QTreeWidget* lstAdminRebates;
    QToolButton* chargesReset;
    QToolButton* rebatesReset;
    QPushButton* cmdReplicateCharges;
    QPushButton* cmdReplicateRebates;

    // The charge list of msUser; keepFilters false empties the charge filters first.
    void LoadCommRates(bool keepFilters);
    // The rebate list of msUser; keepFilters false empties the rebate filters first.
    void LoadAdminRebates(bool keepFilters);
    void SaveCommRates();
    void SaveAdminRebates();

    void RunLoaders() override;
};

} // namespace qb
