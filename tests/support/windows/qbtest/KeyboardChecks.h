#pragma once
// Whether a shown window can be used from the keyboard: its lists copy on
// Ctrl+C, and Tab goes through its controls in reading order.
#include <QStringList>

class QWidget;

namespace qbtest {

// One line per list holding rows whose Ctrl+C puts nothing on the clipboard
// (a list whose own Ctrl+C copies its chosen row is left out):
//   frmOffice: lstUsers: Ctrl+C copies nothing
QStringList ListCopyProblems(QWidget* window);

// Tab pressed from the first control the window's chain reaches, once round:
// one line per visible, enabled control it never reaches, and per step that
// goes back up between two fields of one frame (other than into a column
// further right):
//   frmUserMgmt: txtFirm: never reached by Tab
//   frmUserMgmt: txtQBTOptLevel after txtFirm: Tab goes back up
QStringList TabChainProblems(QWidget* window);

} // namespace qbtest
