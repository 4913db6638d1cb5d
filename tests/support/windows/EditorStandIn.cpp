#include "qbtest/EditorStandIn.h"

#include "qb/Forms.h"

namespace qbtest {

void EditorStandIn::Register() {
    qb::forms::Register("frmUserMgmt", [] { return new EditorStandIn; });
    opened.clear();
}

} // namespace qbtest
