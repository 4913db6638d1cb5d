#pragma once
#include "qb/EditorSection.h"

namespace qb {

// Servers (frame id 4): the trader's server addresses.
class fraServers : public EditorSection {
    Q_OBJECT
public:
    explicit fraServers(frmUserMgmt& editor);

    // The section's loader; its result is not used.
    bool LoadQuellborneConfig(const QString& traderId);
    void SaveQuellborneConfigurations();

    void RunLoaders() override;
};

} // namespace qb
