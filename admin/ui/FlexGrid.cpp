/*
 * Gives table views a common grid look and spreads their columns evenly over a width given in
 * twips, counted here as 15 to a pixel.
 */
#include "qb/FlexGrid.h"

#include "qb/FirmRules.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace qb {

namespace {
constexpr int kTwipsPerPixel = 15;
}

void PrepareFlexGrid(QTableView* grid, int designTwips) {
    grid->verticalHeader()->hide();
    QHeaderView* header = grid->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    grid->setMinimumWidth(designTwips / kTwipsPerPixel);
}

void SpreadFlexGridColumns(QTableView* grid, int designTwips) {
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    const int twips = firms::EqualColumnTwips(designTwips, columns);
    // Adding half of 15 rounds to the nearest pixel: 1000 twips give 1007 / 15 = 67, where plain
    // division gives 66.
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, (twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

} // namespace qb
