#pragma once
// The rows of the server settings report: one per trader and server type,
// trimmed as they are read, and the check-box list that shows them.
#include "qb/SessionCalls.h"

#include <QAbstractTableModel>
#include <QSet>
#include <array>
#include <optional>
#include <vector>

namespace qb {

// What a rendering shows: a setting passes when each chosen value equals its
// own (exactly), and in the active-only view when its trader is active.
struct ServerReportFilter {
    std::optional<QString> office;
    std::optional<QString> serverType; // a key
    std::optional<QString> address;
    std::optional<QString> firm;
    const QSet<QString>* activeTraders = nullptr; // set: active-only view
    bool passes(const ServerSetting& setting) const;
};

class ServerReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TraderId, Office, ServerType, IPAddress, Port, Firm };
    static constexpr int kColumns = 6;

    explicit ServerReportModel(QObject* parent = nullptr);

    // Shown rows: the trader id, office, display name of the type, address,
    // port and firm; unchecked.
    void setRows(std::vector<std::array<QString, kColumns>> rows);
    void clear() { setRows({}); }
    int count() const { return static_cast<int>(rows_.size()); }
    const QString& text(int row, int column) const { return rows_[row].cells[column]; }
    void setText(int row, int column, const QString& text);
    bool isChecked(int row) const { return rows_[row].checked; }
    // Set by the program: no userChecked follows.
    void setAllChecked(bool checked);

    // Sorted by the shown texts, letter case ignored.
    void sortBy(int column, Qt::SortOrder order);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The administrator checked or unchecked a row through the view.
    void userChecked(int row, bool checked);

private:
    struct Row {
        std::array<QString, kColumns> cells;
        bool checked = false;
    };
    std::vector<Row> rows_;
};

} // namespace qb
