#pragma once
class QRadioButton;

namespace qb {

// Clears a chosen option button (one of a group can otherwise only be
// cleared by choosing another).
void UncheckOption(QRadioButton* option);

} // namespace qb
