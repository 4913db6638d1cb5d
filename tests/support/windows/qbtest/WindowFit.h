#pragma once
// Whether a shown window can be read as it is drawn: every text of its
// controls fits the room its control gives it (font metrics against the
// control's contents rect), the window fits the screen the console is made
// for, and no two of its controls answer the same Alt letter.

#include <QSize>
#include <QStringList>

class QWidget;

namespace qbtest {

// The screen the console is made for.
inline constexpr QSize kTargetScreen{1280, 1024};
// What a window manager adds around a window's client area: borders and title bar.
inline constexpr QSize kWindowDecoration{8, 32};
// Boxes for at most this many characters show their whole length.
inline constexpr int kShortFieldLength = 20;

// One line per control whose text is cut and for a window larger than the
// screen, each naming the window and the control:
//   frmTrade: txtTrader: "ALICE" needs 38 px, has 27
// Controls outside the window's area (parked there on purpose) are not looked at.
QStringList FitProblems(QWidget* window);

// One line when the window holds a list (a table or a tree) but cannot be
// made larger, or for each such list that does not grow when it is:
//   frmCommonData: the window holds lists but cannot be made larger
//   frmIPO: lvIPO: does not grow with its window
// The window is given back its size.
QStringList ResizeProblems(QWidget* window);

// One line per text whose colour does not stand out from the fill behind it
// (a contrast ratio under 4.5), for the shown and enabled controls:
//   frmUserMgmt: fraAccount: title "Account Settings": #000000 on #0000ff, contrast 2.4
QStringList ContrastProblems(QWidget* window);

// One line per Alt letter that more than one shown control of the window answers:
//   frmMain: Alt+E: cmdExecMaint, cmdOrderRouting
QStringList MnemonicClashes(QWidget* window);

// One line per shown button that no Alt letter presses though a letter of
// its caption is free in its window:
//   frmStockSplit: cmdSplit "Split": no access key, though Alt+S is free
QStringList ButtonsWithoutAccessKeys(QWidget* window);

// One line per enabled button that Tab reaches while it lies, whole or in
// part, outside its window's area (one in a scrolled area is seen by scrolling):
//   frmShortSaleList: cmdDeleteStock: out of sight, reached by Tab
QStringList OutOfSightTabStops(QWidget* window);

} // namespace qbtest
