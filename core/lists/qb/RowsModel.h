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
//   model.load(load, cnCurrent, "select ... where adminUser = ?", {sAdminUser});
//
// Received rows are held until the view asks for them (canFetchMore and
// fetchMore, as it scrolls); setFetchAll(true) shows each batch as it comes.
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <functional>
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

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // No columns given: every column of the rows, titled with its name.
    explicit RowsModel(QList<ListColumn> columns = {}, QObject* parent = nullptr);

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
    bool fetchAll() const { return fetchAll_; }

    // Per row: a key (a column's text; the first column unless set), a check
    // box in the first column, and a text colour.
    void setKeyColumn(const QString& field);
    QString key(int row) const;
    int rowOfKey(const QString& key) const; // -1 when not shown
    void setCheckable(bool checkable);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void setRowColour(int row, const QColor& colour);
    QColor rowColour(int row) const;         // invalid when none was set
    QString text(int row, int column) const; // the display text
    // What a NULL cell shows (empty unless set).
    void setNullText(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    void resolveColumns();
    void showReceived(long upTo);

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
    QHash<int, QColor> colours_;
    QString nullText_;
};

// Sorts a RowsModel by a column's display text, letter case ignored, as a
// list view sorts. Sorting shows every received row and every later batch as
// it arrives; each row's text is made once per sort column.
class RowsSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit RowsSortProxy(RowsModel* source, QObject* parent = nullptr);
    // Any other table model, its display text given by `text` (row, column).
    RowsSortProxy(QAbstractItemModel* source, std::function<QString(int, int)> text,
                  QObject* parent = nullptr);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void makeKey(int row) const;
    QString keyText(int row) const;
    void forgetKeys();

    RowsModel* source_ = nullptr;
    std::function<QString(int, int)> textOf_;
    // The sort keys of sortColumn(), by source row, made as rows are
    // compared: plain ASCII texts in lower case packed in one arena (a few
    // bytes a row), other texts whole.
    mutable std::vector<uint64_t> keys_;
    mutable QByteArray arena_;
    mutable QHash<int, QString> wide_;
    int textsColumn_ = -1;
};

} // namespace qb
