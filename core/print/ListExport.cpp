#include "qb/ListExport.h"

#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace qb {

namespace {

int32_t columnTag(const QAbstractItemModel* model, int column) {
    const QVariant tag = model->headerData(column, Qt::Horizontal, ColumnTagRole);
    switch (tag.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong value = tag.toLongLong(&ok);
        if (ok && value >= INT32_MIN && value <= INT32_MAX)
            return static_cast<int32_t>(value);
        Raise(vbErrOverflow);
    }
    default:
        return CLng(tag.toString()); // Type mismatch for an empty or other text
    }
}

Qt::Alignment alignmentOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Qt::Alignment>())
        return value.value<Qt::Alignment>();
    return Qt::Alignment(value.toInt());
}

QString pad(qint64 blanks) {
    return PadSpaces(static_cast<int16_t>(std::clamp<qint64>(blanks, -1, 32767)));
}

} // namespace

QString ListViewToText(const QAbstractItemView* list) {
    if (!list->model())
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return ListViewToText(list->model(), list->rootIndex());
}

QString ListViewToText(const QAbstractItemModel* model, const QModelIndex& root) {
    const QString crlf = QStringLiteral("\r\n");
    const int columns = model->columnCount(root);
    QList<int32_t> widths;
    QString header;
    for (int c = 0; c < columns; ++c) {
        widths.append(columnTag(model, c));
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        header += caption + pad(qint64(widths[c]) - caption.size() + 2);
    }
    QString text = header + crlf + QString(header.size(), u'-') + crlf;
    // A model that fetches incrementally is copied whole.
    auto* fetching = const_cast<QAbstractItemModel*>(model);
    while (fetching->canFetchMore(root))
        fetching->fetchMore(root);
    const int rows = model->rowCount(root);
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QString cell = model->index(r, c, root).data(Qt::DisplayRole).toString();
            // The first column is cut short of nothing: a longer text runs on.
            const qint64 over = qint64(widths[c]) - cell.size();
            line += cell + pad(c == 0 ? over + 2 : qAbs(over) + 2);
        }
        text += line + crlf;
    }
    return text;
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
        columns.append(logical);
        shown.captions.append(
            model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
        shown.alignments.append(
            alignmentOf(model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole)));
    }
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
