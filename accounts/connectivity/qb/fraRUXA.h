#pragma once
#include "qb/EditorSection.h"

namespace qb {

// RUXA (frame id 13): the RUXA order-entry user settings.
class fraRUXA : public EditorSection {
    Q_OBJECT
public:
    explicit fraRUXA(frmUserMgmt& editor);

    void LoadRUXAConfigurations(const QString& traderId);
    void SaveRUXAConfigurations();

    void RunLoaders() override;
};

} // namespace qb
