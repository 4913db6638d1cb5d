#pragma once
// Whether the shown multi-line boxes of a window take a paste of nothing (an
// empty clipboard) by doing nothing.

#include <QStringList>

class QWidget;

namespace qbtest {

// Presses Ctrl+V in each shown, enabled and editable multi-line box of the
// window with a clipboard that offers nothing; one line per box whose text
// changed (a box that is not guarded crashes instead):
//   frmMaint: rtbRes: the text changed on a paste of nothing
QStringList PasteOfNothingProblems(QWidget* window);

} // namespace qbtest
