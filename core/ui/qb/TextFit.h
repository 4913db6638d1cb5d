#pragma once
// Sizes that follow the fonts the controls are drawn with, so that texts show
// whole whatever fonts the workstation has: the twips of a design stay hints.
#include "qb/Colours.h"

#include <QColor>
#include <QSize>

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QWidget;

namespace qb {

// Boxes for fields of at most this many characters (ids, codes, amounts,
// dates) show their whole length.
inline constexpr int kShortFieldLength = 20;

// Makes a control at least `width` wide (a fixed width grows with it).
void AtLeastWide(QWidget* control, int width);
// The width a box (line edit or combo box) needs to show a text `text`
// pixels wide, its frame and margins included.
int WidthForText(const QWidget* box, int text);
// The width for `characters` characters of the box's font ("0" wide).
int WidthForCharacters(const QWidget* box, int characters);
// The width for the widest entry of a combo box.
int WidthForEntries(const QComboBox* combo);
// Makes a box at least as wide as `characters` characters.
void FitToCharacters(QWidget* box, int characters);
// Every line edit of `container` whose length limit is a short field is made
// at least as wide as its limit.
void FitShortBoxes(QWidget* container);
// Makes a combo box at least as wide as its widest entry.
void FitToEntries(QComboBox* combo);

// The column header of a list view (table or tree); nullptr for other views.
QHeaderView* ColumnHeader(const QAbstractItemView* list);
// Widens each shown column of a list view (table or tree) to its caption and
// to the texts of its rows (at most the first thousand). Columns are never
// narrowed here, and the user can still resize them.
void FitColumnsToContents(QAbstractItemView* list);

// A window's size made to fit the available area of its screen, its frame included.
QSize SizeOnScreen(const QWidget* window, QSize wanted);
// Widens the list's window so the list shows its columns whole, as far as the
// screen allows (the list then scrolls); the list must grow with its window.
void WidenToShowColumns(QAbstractItemView* list);

// Fills a widget's back with `fill` and draws its own texts (a frame's title,
// a label's caption) in the colour that reads on it.
void FillWithColour(QWidget* widget, const QColor& fill);

} // namespace qb
