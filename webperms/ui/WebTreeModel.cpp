#include "qb/WebTreeModel.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace qb {

WebTreeModel::WebTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    QStyle* style = QApplication::style();
    icons_[WebTreeNode::RootIcon] = style->standardIcon(QStyle::SP_DriveNetIcon);
    icons_[WebTreeNode::GroupIcon] = style->standardIcon(QStyle::SP_DirIcon);
    icons_[WebTreeNode::UserIcon] = style->standardIcon(QStyle::SP_FileIcon);
}

void WebTreeModel::setTree(IndexedWebTree tree) {
    beginResetModel();
    nodes_.clear();
    nodes_.reserve(tree.nodes.size());
    byKey_ = std::move(tree.byKey);
    const QPalette palette = QApplication::palette();
    const QColor back = palette.color(QPalette::Base), fore = palette.color(QPalette::Text);
    for (WebTreeNode& node : tree.nodes) {
        const int n = static_cast<int>(nodes_.size());
        Entry entry{std::move(node), 0, {}, back, fore};
        if (entry.node.parent >= 0) {
            auto& siblings = nodes_[static_cast<size_t>(entry.node.parent)].children;
            entry.row = static_cast<int>(siblings.size());
            siblings.push_back(n);
        }
        nodes_.push_back(std::move(entry));
    }
    endResetModel();
}

WebTreeNode WebTreeModel::node(int n) const {
    WebTreeNode node = nodes_[static_cast<size_t>(n)].node;
    node.label = MemberLabel(node.key);
    return node;
}

QStringView WebTreeModel::label(int n) const {
    const QString& key = this->key(n);
    return QStringView(key).mid(key.indexOf(QLatin1Char('.')) + 1);
}

QModelIndex WebTreeModel::indexOfNode(int n) const {
    if (n < 0 || n >= nodeCount())
        return {};
    return createIndex(nodes_[static_cast<size_t>(n)].row, 0, static_cast<quintptr>(n));
}

int WebTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? static_cast<int>(index.internalId()) : -1;
}

int WebTreeModel::nodeOfKey(const QString& key) const {
    return byKey_.value(key, -1);
}

void WebTreeModel::setColours(int n, const QColor& back, const QColor& fore) {
    Entry& entry = nodes_[static_cast<size_t>(n)];
    entry.back = back;
    entry.fore = fore;
    const QModelIndex at = indexOfNode(n);
    emit dataChanged(at, at, {Qt::BackgroundRole, Qt::ForegroundRole});
}

QModelIndex WebTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && !nodes_.empty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const auto& children = nodes_[static_cast<size_t>(nodeOf(parent))].children;
    if (row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex WebTreeModel::parent(const QModelIndex& child) const {
    const int n = nodeOf(child);
    return n < 0 ? QModelIndex() : indexOfNode(nodes_[static_cast<size_t>(n)].node.parent);
}

int WebTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return nodes_.empty() ? 0 : 1;
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(nodes_[static_cast<size_t>(nodeOf(parent))].children.size());
}

int WebTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant WebTreeModel::data(const QModelIndex& index, int role) const {
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    const Entry& entry = nodes_[static_cast<size_t>(n)];
    switch (role) {
    case Qt::DisplayRole:
        return MemberLabel(entry.node.key);
    case Qt::DecorationRole:
        return icons_[entry.node.picture];
    case Qt::BackgroundRole:
        return entry.back;
    case Qt::ForegroundRole:
        return entry.fore;
    case KeyRole:
        return entry.node.key;
    default:
        return {};
    }
}

} // namespace qb
