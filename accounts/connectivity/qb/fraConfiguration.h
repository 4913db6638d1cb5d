#pragma once
#include "qb/EditorSection.h"

namespace qb {

// Configuration (frame id 3): the trader's configuration keys.
class fraConfiguration : public EditorSection {
    Q_OBJECT
public:
    explicit fraConfiguration(frmUserMgmt& editor);

    // The section's loader; always true.
    bool LoadConfigurations(const QString& traderId);
    void SaveConfigurations();

    void RunLoaders() override;
};

} // namespace qb
