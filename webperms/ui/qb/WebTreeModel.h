#pragma once
// The organisation tree as a model for a tree view: one column, the node's
// label, picture and colours, its key under KeyRole.
#include "qb/WebPermissionModel.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStringView>
#include <vector>

namespace qb {

class WebTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit WebTreeModel(QObject* parent = nullptr);

    void setTree(IndexedWebTree tree); // every node with the normal colours
    void clear() { setTree({}); }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    WebTreeNode node(int n) const; // with its label
    const QString& key(int n) const { return nodes_[static_cast<size_t>(n)].node.key; }
    QStringView label(int n) const; // as node(n).label, without a copy
    int parentNode(int n) const { return nodes_[static_cast<size_t>(n)].node.parent; }

    QModelIndex indexOfNode(int n) const;
    int nodeOf(const QModelIndex& index) const; // -1 for no node
    int nodeOfKey(const QString& key) const;    // -1 when absent

    void setColours(int n, const QColor& back, const QColor& fore);
    QColor background(int n) const { return nodes_[static_cast<size_t>(n)].back; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Entry {
        WebTreeNode node;
        int row = 0; // among its parent's children
        std::vector<int> children;
        QColor back;
        QColor fore;
    };
    std::vector<Entry> nodes_;
    QHash<QString, int> byKey_;
    QIcon icons_[3];
};

} // namespace qb
