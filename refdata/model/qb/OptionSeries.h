#pragma once
// The option series grid of one underlying: one row of texts per series
// below the header, and the row last clicked painted in the highlight colour.
#include "ado/Ado.h"

#include <QAbstractTableModel>
#include <QColor>
#include <array>
#include <vector>

namespace qb {

// The texts of one grid row, in column order.
struct SeriesRow {
    enum Column { OptionSymbol, PutCall, Expiration, Strike, ContractSize, Columns };
    std::array<QString, Columns> cells;
};

class OptionSeriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OptionSeriesModel(QObject* parent = nullptr);

    static QColor highlightColour() { return QColor(100, 100, 100); }

    // Appends a grid row per row (columns OptionSymbol, PutCallFlag,
    // ExpirationDate, StrikePrice, contractsize), the option symbol trimmed,
    // the date as the workstation's short date; gives the option symbols
    // appended, in order.
    QStringList AddRows(const ado::Rows& rows);
    void append(const SeriesRow& row);
    void replace(int row, const SeriesRow& values);
    void remove(int row);
    const SeriesRow& series(int row) const { return rows_[size_t(row)]; }
    // The first row that shows the option symbol (letter case counts); -1.
    int rowOfSymbol(const QString& symbol) const;

    // The row painted in every column in the highlight colour; -1 for none.
    void setHighlighted(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void repaintRow(int row);

    std::vector<SeriesRow> rows_;
    int highlighted_ = -1;
};

} // namespace qb
