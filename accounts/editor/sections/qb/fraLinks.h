#pragma once
#include "qb/EditorSection.h"

class QLabel;
class QTreeWidget;

namespace qb {

// Links (frame id 15): the accounts linked to the trader.
class fraLinks : public EditorSection {
    Q_OBJECT
public:
    explicit fraLinks(frmUserMgmt& editor);

    QLabel* lblSourceTraderId; // the loaded trader, coloured by the account status
    QTreeWidget* lvLinks;      // emptied whenever a trader is loaded

    void RunLoaders() override;
};

} // namespace qb
