#pragma once
#include "qb/EditorSection.h"

namespace qb {

// Margin Calls (frame id 5)
class fraMarginCalls : public EditorSection {
    Q_OBJECT
public:
    explicit fraMarginCalls(frmUserMgmt& editor);

    void RunLoaders() override;
};

} // namespace qb
