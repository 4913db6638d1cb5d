/*
 * Presents an IndexedWebTree to Qt's views as a tree of one column. setTree takes a whole tree at
 * once and works out each node's row and a flat list of children grouped by parent, so index and
 * parent answer by array lookups. A model index carries its node number as internal id, and nodeOf
 * turns it back. Colours are two defaults plus an entry for each node that differs from them.
 */
#include "qb/WebTreeModel.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace qb {

namespace {
QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
} // namespace

WebTreeModel::WebTreeModel(QObject* parent) : QAbstractItemModel(parent), children_(1, 0) {
    QStyle* style = QApplication::style();
    icons_[WebTreeNode::RootIcon] = style->standardIcon(QStyle::SP_DriveNetIcon);
    icons_[WebTreeNode::GroupIcon] = style->standardIcon(QStyle::SP_DirIcon);
    icons_[WebTreeNode::UserIcon] = style->standardIcon(QStyle::SP_FileIcon);
}

void WebTreeModel::setTree(IndexedWebTree tree) {
    beginResetModel();
    tree_ = std::move(tree);
    const size_t count = static_cast<size_t>(tree_.nodeCount());
    // The children of each node, in node order, counted first and then placed.
    rows_.assign(count, 0);
    // Offsets into childList_: node n's children start at children_[n] and end before children_[n
    // + 1]. For parents -1, 0, 0, 1 the counts are 0, 2, 1, 0, 0, which the next loop sums to 0,
    // 2, 3, 3, 3; childList_ then begins 1, 2, 3.
    children_.assign(count + 1, 0);
    for (size_t n = 0; n < count; ++n)
        if (const int parent = tree_.parents[n]; parent >= 0)
            rows_[n] = children_[static_cast<size_t>(parent) + 1]++;
    for (size_t n = 0; n < count; ++n)
        children_[n + 1] += children_[n];
    childList_.assign(count, 0);
    for (size_t n = 0; n < count; ++n)
        if (const int parent = tree_.parents[n]; parent >= 0)
            childList_[static_cast<size_t>(children_[static_cast<size_t>(parent)] + rows_[n])] =
                static_cast<int>(n);
    const QPalette palette = QApplication::palette();
    back_ = palette.color(QPalette::Base);
    fore_ = palette.color(QPalette::Text);
    // The entries are keyed by node number, which means another node in the new tree.
    coloured_.clear();
    endResetModel();
}

QString WebTreeModel::key(int n) const {
    return textOf(tree_.keys.text(n));
}

std::string_view WebTreeModel::labelBytes(int n) const {
    const std::string_view key = tree_.keys.text(n);
    const size_t dot = key.find('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

QString WebTreeModel::label(int n) const {
    return textOf(labelBytes(n));
}

// Compares exactly and gives the first match in node order; a user in several groups has a node
// with the same label under each.
int WebTreeModel::nodeLabelled(const QString& text) const {
    const std::string wanted = text.toStdString();
    for (int n = 0; n < nodeCount(); ++n)
        if (labelBytes(n) == wanted)
            return n;
    return -1;
}

// A number out of range gives the invalid index; parent() relies on this for ROOT, whose parent is
// -1.
QModelIndex WebTreeModel::indexOfNode(int n) const {
    if (n < 0 || n >= nodeCount())
        return {};
    return createIndex(rows_[static_cast<size_t>(n)], 0, static_cast<quintptr>(n));
}

int WebTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? static_cast<int>(index.internalId()) : -1;
}

int WebTreeModel::nodeOfKey(const QString& key) const {
    return tree_.keys.find(key.toStdString());
}

// A node set back to both defaults loses its entry, so coloured_ holds only nodes that differ.
void WebTreeModel::setColours(int n, const QColor& back, const QColor& fore) {
    if (back == back_ && fore == fore_)
        coloured_.remove(n);
    else
        coloured_.insert(n, {back, fore});
    const QModelIndex at = indexOfNode(n);
    emit dataChanged(at, at, {Qt::BackgroundRole, Qt::ForegroundRole});
}

QColor WebTreeModel::background(int n) const {
    const auto found = coloured_.constFind(n);
    return found == coloured_.cend() ? back_ : found->first;
}

QModelIndex WebTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    // The invalid parent has one child, node 0, which must therefore be ROOT.
    if (!parent.isValid())
        return row == 0 && nodeCount() > 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const int n = nodeOf(parent);
    if (n < 0 || row >= childCount(n))
        return {};
    return createIndex(
        row, 0,
        static_cast<quintptr>(
            childList_[static_cast<size_t>(children_[static_cast<size_t>(n)] + row)]));
}

QModelIndex WebTreeModel::parent(const QModelIndex& child) const {
    const int n = nodeOf(child);
    return n < 0 ? QModelIndex() : indexOfNode(parentNode(n));
}

int WebTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return nodeCount() > 0 ? 1 : 0;
    const int n = nodeOf(parent);
    return parent.column() != 0 || n < 0 ? 0 : childCount(n);
}

int WebTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant WebTreeModel::data(const QModelIndex& index, int role) const {
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return label(n);
    case Qt::DecorationRole:
        return icons_[tree_.pictures[static_cast<size_t>(n)]];
    case Qt::BackgroundRole:
        return background(n);
    case Qt::ForegroundRole: {
        const auto found = coloured_.constFind(n);
        return found == coloured_.cend() ? fore_ : found->second;
    }
    case KeyRole:
        return key(n);
    default:
        return {};
    }
}

} // namespace qb
