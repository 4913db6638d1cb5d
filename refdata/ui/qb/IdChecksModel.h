#pragma once
// A list of ids with a check box each, for lists as long as the
// administrator's traders: the ids are held once, as one list of texts.
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

namespace qb {

class IdChecksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit IdChecksModel(const QString& title, QObject* parent = nullptr);

    void setIds(const QStringList& ids);
    int count() const { return static_cast<int>(ids_.size()); }
    const QString& id(int row) const { return ids_[row]; }
    int rowOf(const QString& id) const; // exact; -1 when not listed
    bool isChecked(int row) const { return checked_[row]; }
    // Set by the program: no userChecked follows.
    void setChecked(int row, bool checked);
    void uncheckAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The administrator checked or unchecked a row (through the view).
    void userChecked(int row);

private:
    QString title_;
    QStringList ids_;
    QHash<QString, int> rows_;
    std::vector<bool> checked_;
};

} // namespace qb
