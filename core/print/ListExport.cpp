/*
 * Reads a Qt list view as the user sees it into plain texts. ShownListOf takes the columns from
 * the header in visual order, leaves out hidden and zero-width ones, and reads the rows directly
 * under the view's root index with the same columns, so captions, alignments and cells agree by
 * position. A view without a model, or one that is neither table nor tree, throws a RuntimeError.
 */
#include "qb/ListExport.h"

#include "qb/VbRuntime.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace qb {

namespace {

// A model may give the role as Qt::Alignment or as a plain number; a missing one becomes 0, with
// no flag set.
Qt::Alignment alignmentOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Qt::Alignment>())
        return value.value<Qt::Alignment>();
    return Qt::Alignment(value.toInt());
}

} // namespace

QString ListViewToText(const QAbstractItemView* list) {
    if (!list->model())
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return ListViewToText(list->model(), list->rootIndex());
}

const QHeaderView* ListHeader(const QAbstractItemView* list) {
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->header();
    throw RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
}

ShownList ShownListOf(const QAbstractItemView* list) {
    const QAbstractItemModel* model = list->model();
    if (!model)
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    const QHeaderView* header = ListHeader(list);
    const QModelIndex root = list->rootIndex();
    QList<int> columns;
    ShownList shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
            continue;
        // Cells are fetched by logical number: if the user drags column 2 to the front, this list
        // is 2, 0, 1.
        columns.append(logical);
        shown.captions.append(
            model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
        shown.alignments.append(
            alignmentOf(model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole)));
    }
    // fetchMore is not const, hence the cast. Fetching must finish before rowCount, which counts
    // just the rows loaded so far.
    auto* fetching = const_cast<QAbstractItemModel*>(model);
    while (fetching->canFetchMore(root))
        fetching->fetchMore(root);
    const int rows = model->rowCount(root);
    shown.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int c : std::as_const(columns))
            cells.append(model->index(r, c, root).data(Qt::DisplayRole).toString().trimmed());
        shown.rows.append(std::move(cells));
    }
    return shown;
}

} // namespace qb
