#pragma once
// A table model over the data layer's rows, for lists that can grow large
// (tens of thousands to millions of rows): the rows stay as the data layer
// received them and a cell becomes text only when a view asks for it.
//
//   qb::RowsModel model({{"TraderId", "Trader ID", 10}, {"TraderName", "Name", 30}});
//   model.setKeyColumn("TraderId");
//   auto* sorted = new qb::RowsSortProxy(&model);   // sorting by display text
//   view->setModel(sorted);
//   qb::BackgroundQuery load;                       // rows stream in as they arrive
//   load.start(Access::Of(session).like(Db::Current), TraderLookupJob(typed, admin),
//              [&model](const ado::Rows& batch) { model.append(batch); });
//
// The job (the query) comes from the subsystem's widget-free library: a window
// holds no SQL text and names no connection.
//
// Received rows are held until the view asks for them (canFetchMore and
// fetchMore, as it scrolls); setFetchAll(true) shows each batch as it comes.
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"
#include "qb/CellTexts.h"
#include "qb/MemoryPool.h"
#include "qb/PooledDeque.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

namespace qb {

// A column of the list: the data layer's column it shows (by name, letter
// case ignored), its title, its width in characters when the list is copied
// (ListViewToText) and its alignment.
struct ListColumn {
    QString field;
    QString title;
    int copyWidth = 10;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool trimmed = false; // blanks around the text are not shown
};

// A table of text rows, with or without a check box in the first column:
// answers the roles a list view asks from the model's texts, alignments,
// checks, row colours and tool tips.
class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    virtual QString text(int row, int column) const = 0; // the display text
    virtual bool isChecked(int row) const = 0;
    virtual void setChecked(int row, bool checked) = 0;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual bool hasChecks() const { return true; }
    virtual Qt::Alignment alignment(int column) const = 0;
    virtual QVariant foreground(int row) const = 0; // an invalid QVariant: none
    virtual QVariant toolTipOf(int) const { return {}; }
};

class RowsModel : public TextRowsModel, public CellTextSource {
    Q_OBJECT
public:
    // No columns given: every column of the rows, titled with its name.
    explicit RowsModel(QList<ListColumn> columns = {}, QObject* parent = nullptr);
    // The rows it holds are freed off this thread (ReleaseAside), as at clear().
    ~RowsModel() override;

    // Rows: appended batches are received; shown as the view fetches them.
    void clear();
    void append(const ado::Rows& batch);
    void setRows(const ado::Rows& rows); // the whole list at once (a recordset's rows)
    // Clears the list and fills it from the query, run by `query` off this thread.
    void load(BackgroundQuery& query, const ado::Connection& like, const QString& text,
              const QVariantList& values = {});
    const ado::Rows& rows() const { return rows_; }
    long receivedCount() const { return rows_.rowCount(); }
    void setFetchAll(bool all); // show every batch as it arrives (and all received now)

    // Per row: a key (a column's text; the first column unless set) and a
    // check box in the first column.
    void setKeyColumn(const QString& field);
    QString key(int row) const;
    int rowOfKey(const QString& key) const; // -1 when not shown
    void setCheckable(bool checkable);
    bool isChecked(int row) const override;
    void setChecked(int row, bool checked) override;
    QString text(int row, int column) const override;
    // What a NULL cell shows (empty unless set).
    void setNullText(const QString& text);
    // The shown rows' texts as text() gives them, held apart from later batches.
    CellTextReader cellTexts() const override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

protected:
    bool hasChecks() const override { return checkable_; }
    Qt::Alignment alignment(int column) const override;
    QVariant foreground(int row) const override;

private:
    void resolveColumns();
    void showReceived(long upTo);
    void releaseRows();

    QList<ListColumn> columns_;
    bool allColumns_;
    std::vector<int> fieldOf_; // column -> data layer column, -1 when absent
    ado::Rows rows_;
    long shown_ = 0;
    bool fetchAll_ = false;
    QString keyField_;
    int keyColumn_ = 0;
    bool checkable_ = false;
    std::vector<bool> checked_;
    QString nullText_;
};

// Sorts a table model's rows by a column's display text, letter case
// ignored, as a list view sorts; rows of equal text keep the model's order,
// in either direction. The order is kept as rows arrive, leave or change
// their text; each row's text is made once per sort column. Columns are the
// model's own. Sorting a RowsModel shows every received row and every later
// batch as it arrives.
class RowsSortProxy : public QAbstractProxyModel, public CellTextSource {
    Q_OBJECT
public:
    explicit RowsSortProxy(TextRowsModel* source, QObject* parent = nullptr);
    // Any other table model, its display text given by `text` (row, column).
    RowsSortProxy(QAbstractItemModel* source, std::function<QString(int, int)> text,
                  QObject* parent = nullptr);
    ~RowsSortProxy() override; // its order and keys are freed off this thread
    // Column -1: the model's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return column_; }
    // The source's texts in the shown order; empty unless the source gives them.
    CellTextReader cellTexts() const override;
    Qt::SortOrder sortOrder() const { return order_; }

    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // A source row's key: made (bit 63), kept whole in wide_ (bit 62), where
    // it starts in the arena or its place in wide_, and its length.
    void makeKey(int row) const;
    int compareKeys(int a, int b) const;
    bool before(int a, int b) const; // in the shown order
    void forgetKeys();
    void sortRows();                   // rows_ in the shown order, from scratch
    int proxyRow(int sourceRow) const; // -1 when not shown
    // A change of the whole order, persistent indexes following their rows.
    void relayout();

    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();
    void sourceReset();

    RowsModel* source_ = nullptr;
    std::function<QString(int, int)> textOf_;
    bool gone_ = false; // the source was destroyed
    int column_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    // Arrays that grow with the list are deques: growing never copies them
    // whole (which faults in all their pages again at once).
    PooledDeque<int> rows_;            // shown row -> source row
    mutable std::vector<int> proxyOf_; // source row -> shown row, made when asked
    mutable bool proxyOfMade_ = false;
    // Persistent indexes across a layout change of the source.
    QModelIndexList layoutFrom_;
    QList<QPersistentModelIndex> layoutTo_;
    // The sort keys of column_, by source row, made as rows are compared:
    // plain ASCII texts in lower case packed in blocks (a few bytes a row),
    // other texts whole.
    const char* keyBytes(uint64_t key) const;
    mutable PooledDeque<uint64_t> keys_;
    mutable MemoryPool keyPool_; // the blocks: given back whole with the keys
    mutable std::vector<char*> blocks_;
    mutable size_t blockUsed_ = 0;
    mutable std::vector<QString> wide_;
};

} // namespace qb
