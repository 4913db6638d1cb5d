/*
 * Registers a maker of EditorStandIn windows under frmUserMgmt and empties the opened list.
 */
#include "qbtest/EditorStandIn.h"

#include "qb/Forms.h"
#include "qbtest/TestSession.h"

namespace qbtest {

void EditorStandIn::Register() {
    qb::forms::Register(qbtest::TestSession(), "frmUserMgmt", [] { return new EditorStandIn; });
    opened.clear();
}

} // namespace qbtest
