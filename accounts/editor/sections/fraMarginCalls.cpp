#include "qb/fraMarginCalls.h"

#include <QVBoxLayout>

namespace qb {

fraMarginCalls::fraMarginCalls(frmUserMgmt& editor) : EditorSection(editor, 5) {
    new QVBoxLayout(this);
}

void fraMarginCalls::RunLoaders() {
    //  today's margin calls of the trader.:MarginCallToday comes with the margin-call section.
}

} // namespace qb
