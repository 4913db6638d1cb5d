#pragma once
// "Manage Symbol List": the stocks of the daily symbol list, each saved and
// deleted with an audit record; opens an underlying's option series and the
// clearing symbol mapping. One instance: Close hides it with its state kept.
#include "qb/BackgroundQuery.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;

namespace qb {

class Session;
class StockListModel;
class WindowWork;
struct Stock;

class frmStockPermissions : public QWidget {
    Q_OBJECT
public:
    explicit frmStockPermissions(Session& session, QWidget* parent = nullptr);

    QListView* lstStocks;
    QLineEdit* txtStock;
    QLineEdit* txtName;
    QComboBox* cmbListing;
    QCheckBox* chkETF;
    QCheckBox* chkPreferred;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;
    QPushButton* cmdOption;
    QPushButton* cmdSymbolMapping;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void OnBatch(const ado::Rows& batch);
    void OnLoadEnd();

    void ShowStock(const QString& symbol);
    void ClearBoxes();
    // Selects the entry equal to the text (letter case counts), which shows
    // its record; nothing equal: nothing happens.
    void FindSymbol(const QString& text);
    void SelectRow(const QModelIndex& sortedRow);
    QString SelectedEntry() const;

    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdOption_Click();
    void cmdSymbolMapping_Click();
    // What a save or a delete holds.
    QList<QWidget*> changeControls() const;

    StockListModel* stocks_;
    QSortFilterProxyModel* sorted_;
    BackgroundQuery loading_{this}; // a child: the window's loads are found among its children
    bool loaded_ = false;
    bool loadStopped_ = false;
};

} // namespace qb
