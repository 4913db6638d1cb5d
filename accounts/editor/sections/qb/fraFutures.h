#pragma once
#include "qb/EditorSection.h"
#include "qb/FuturesCalls.h"
#include "qb/FuturesRules.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

// Futures (frame id 9): the trader's futures account, its buying power and
// formula, and the futures products the trader may trade.
class fraFutures : public EditorSection {
    Q_OBJECT
public:
    explicit fraFutures(frmUserMgmt& editor);

    QTreeWidget* lvProducts; // columns Symbol, Type, Name; a check mark: the trader has it
    QPushButton* cmdFutSelectAll;
    QPushButton* cmdFutDeselectAll;
    QLineEdit* txtFuturesAccount;
    QComboBox* cmbMember; // free text; selects the product list at load, never saved
    QLineEdit* txtFuturesBuyingPower;
    QPushButton* cmdFBPOnFly;
    QLineEdit* txtFuturesEquity;
    QLineEdit* txtFuturesReq;
    QLineEdit* txtFBPMultiple;
    QLineEdit* txtFBPDelta;

    void RunLoaders() override; // LoadUserFutures(msUser), then LoadFuturesBalances

    void LoadUserFutures(const QString& traderId);
    void LoadFuturesBalances();
    // The saver of the ordered save. Each part that went through loses its
    // mark; the frame's mark goes once every part went through.
    void SaveFutures();

    // One product row each: 1 written, -1 failed (shown).
    int InsertTraderProduct(const QString& traderId, const QString& symbol, const QString& type);
    int DeleteTraderProduct(const QString& traderId, const QString& symbol, const QString& type);

    // The list as shown.
    QList<futures::ProductRow> ProductRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SaveFuturesProducts(const QString& traderId);
    bool SaveFuturesAccount();
    bool SaveFuturesBuyingPower();
    bool SaveFuturesBPFormula();
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void SelectAll();
    void SetAllChecks(bool checked);
    bool NoFuturesAccount();
    void ClearProducts();

    QList<bool> CurrentChecks() const;

    bool settingChecks_ = false; // check marks set from code raise no check event
    // What the load read, and each product row's check as loaded: a save
    // writes only what changed since and compares with these.
    futures::LoadedFutures loaded_;
    QList<bool> loadedChecks_;
    QStringList changedElsewhere_; // captions of what a save found changed by someone else
};

} // namespace qb
