#include "qb/fraFutures.h"

#include <QVBoxLayout>

namespace qb {

fraFutures::fraFutures(frmUserMgmt& editor) : EditorSection(editor, 9) {
    new QVBoxLayout(this);
}

void fraFutures::RunLoaders() {
    //  the trader's futures account and products.:LoadUserFutures, then LoadFuturesBalances, come
    //  with the futures section.
}

} // namespace qb
