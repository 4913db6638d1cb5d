/*
 * Copies a list model as plain text in columns: a header line, a rule of dashes as long as that
 * line, then a line for each row under the given root. Column widths come from the header's
 * ColumnTagRole and are read before the rows, so a tag that is no usable number raises an error
 * and no text is returned. Captions and cells are padded, not cut.
 */
#include "qb/ListText.h"

#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QAbstractItemModel>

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

QString pad(qint64 blanks) {
    // Clamped before the cast, as 40000 would wrap to a negative int16_t; PadSpaces turns -1 into
    // no blanks.
    return PadSpaces(static_cast<int16_t>(std::clamp<qint64>(blanks, -1, 32767)));
}

} // namespace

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
    // Counted after the fetching, which can add rows.
    const int rows = model->rowCount(root);
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QString cell = model->index(r, c, root).data(Qt::DisplayRole).toString();
            // The first column is cut short of nothing: a longer text runs on.
            const qint64 over = qint64(widths[c]) - cell.size();
            // With a width of 10, a cell of 13 characters gets no blanks in the first column (-3 +
            // 2) but five in a later one (3 + 2).
            line += cell + pad(c == 0 ? over + 2 : qAbs(over) + 2);
        }
        text += line + crlf;
    }
    return text;
}

} // namespace qb
