/*
 * Unchecks a radio button, leaving its group with no choice.
 */
#include "qb/TradeEntryWidgets.h"

#include <QRadioButton>

namespace qb {

void UncheckOption(QRadioButton* option) {
    // Qt keeps the checked button of an exclusive group checked, so exclusivity is lifted for the
    // change.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

} // namespace qb
