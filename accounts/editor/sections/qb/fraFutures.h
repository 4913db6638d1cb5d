#pragma once
#include "qb/EditorSection.h"

namespace qb {

// Futures (frame id 9)
class fraFutures : public EditorSection {
    Q_OBJECT
public:
    explicit fraFutures(frmUserMgmt& editor);

    void RunLoaders() override;
};

} // namespace qb
