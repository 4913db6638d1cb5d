#pragma once
// The grids of the firm limits and users windows, laid out the console's
// way: the column names as the header row (bold, centred), no row header,
// every column equally wide.
class QTableView;

namespace qb {

// Styles the grid's header row; `designTwips` is the grid's width as the
// window was drawn, from which the columns take their equal widths.
void PrepareFlexGrid(QTableView* grid, int designTwips);
// Gives every column of the grid the same width.
void SpreadFlexGridColumns(QTableView* grid, int designTwips);

} // namespace qb
