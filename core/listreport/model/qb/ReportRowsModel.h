#pragma once
// The rows of a list report as the list shows them: texts, already trimmed
// and formatted, under fixed column captions. Each column header carries the
// column's copy width (ColumnTagRole, read by ListViewToText); a width not
// set yet counts as 0. Received rows are shown as the view fetches them.
#include "qb/MemoryPool.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace qb {

class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportRowsModel(QStringList captions, QObject* parent = nullptr);
    ~ReportRowsModel() override; // its rows go back to the system off this thread (ReleaseAside)

    void clear();
    void appendRow(QStringList cells); // missing cells are empty
    void removeRow(int row);
    int receivedCount() const { return int(store_->rows.size()); }
    QString text(int row, int column) const; // of every received row
    void setText(int row, int column, const QString& text);

    // The copy width of a column; unset (nullopt) until the report sets it.
    std::optional<int> copyWidth(int column) const;
    void setCopyWidth(int column, int width);
    // Raises the width to the text's length when the text is longer.
    void growCopyWidth(int column, const QString& text);
    void setAlignment(int column, Qt::Alignment alignment);

    // A check box per row (in the first column).
    void setCheckable(bool checkable);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    // The first column's text can be edited in place.
    void setFirstColumnEditable(bool editable);

    // Sorts every received row by the column's text, ascending, letter case
    // ignored, equal texts keeping their order.
    void sortByText(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    // The texts live in the model's pool, UTF-16 as a QString holds them; a
    // size below 0 is a null text.
    struct Cell {
        const char16_t* text;
        qsizetype size;
    };
    struct Row {
        Cell* cells;
        bool checked;
    };
    struct Store {
        MemoryPool pool; // first: the rows go before it
        std::deque<Row, PoolAllocator<Row>> rows{PoolAllocator<Row>(&pool)};
    };
    struct Column {
        QString caption;
        std::optional<int> copyWidth;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    void showUpTo(int count);
    Cell keep(const QString& text);
    QString textOf(const Row& row, int column) const;

    std::vector<Column> columns_;
    std::unique_ptr<Store> store_ = std::make_unique<Store>();
    int shown_ = 0;
    bool checkable_ = false;
    bool editable_ = false;
};

} // namespace qb
