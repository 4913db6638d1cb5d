#pragma once
// The organisation tree as a model for a tree view: one column, the node's
// label, picture and colours, its key under KeyRole. Keys stay as the tree
// was built (UTF-8); a key's or label's text is made when it is asked for.
#include "qb/WebPermissionModel.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

class WebTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit WebTreeModel(QObject* parent = nullptr);

    void setTree(IndexedWebTree tree); // every node with the normal colours
    void clear() { setTree({}); }
    int nodeCount() const { return tree_.nodeCount(); }
    QString key(int n) const;
    QString label(int n) const;
    int parentNode(int n) const { return tree_.parents[static_cast<size_t>(n)]; }
    // The first node in node order whose label is the text; -1 for none.
    int nodeLabelled(const QString& text) const;

    QModelIndex indexOfNode(int n) const;
    int nodeOf(const QModelIndex& index) const; // -1 for no node
    int nodeOfKey(const QString& key) const;    // -1 when absent

    void setColours(int n, const QColor& back, const QColor& fore);
    QColor background(int n) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::string_view labelBytes(int n) const;
    int childCount(int n) const {
        return children_[static_cast<size_t>(n) + 1] - children_[static_cast<size_t>(n)];
    }

    IndexedWebTree tree_;
    std::vector<int> rows_;     // each node's row among its parent's children
    std::vector<int> children_; // node n's children: childList_[children_[n], children_[n + 1])
    std::vector<int> childList_;
    QColor back_, fore_;                             // the normal colours
    QHash<int, std::pair<QColor, QColor>> coloured_; // nodes of other colours
    QIcon icons_[3];
};

} // namespace qb
