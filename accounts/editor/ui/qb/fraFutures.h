#pragma once
#include "qb/EditorSection.h"
#include "qb/FuturesOperations.h"
#include "qb/FuturesRules.h"

#include <QList>
#include <QStringList>
#include <functional>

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

    void RunLoaders() override; // LoadUserFutures(msUser)

    // The account with its products, then the balances.
    void LoadUserFutures(const QString& traderId);
    // The steps of its part of the ordered save, one per marked part. Each
    // part that went through loses its mark; the frame's mark goes once
    // every part went through. The save goes on whatever happened.
    QList<account::SectionStep> SaveFutures();

    // The list as shown.
    QList<futures::ProductRow> ProductRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FormulaPart {
        QLineEdit* box;
        const char* field;
        QString caption;
    };
    void ShowFutures(const futures::FuturesRead& read);
    void ClearFuturesBalances();
    void ShowFuturesBalances(const std::optional<futures::FuturesBalances>& balances);
    // The steps of a save; each tells `done` whether its part went through.
    void CreateAccount(const QString& trader, const std::function<void()>& next);
    void SaveFuturesProducts(const QString& traderId, std::function<void(bool)> done);
    void SaveFuturesAccount(std::function<void(bool)> done);
    void SaveFuturesBuyingPower(std::function<void(bool)> done);
    void WriteFuturesBuyingPower(const QString& trader, Currency amount,
                                 std::function<void(bool)> done);
    void SaveFuturesBPFormula(std::function<void(bool)> done);
    QList<FormulaPart> FormulaParts() const;
    void EndSaveEarly();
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
    QStringList changedElsewhere_;   // captions of what a save found changed by someone else
    std::function<void()> stopSave_; // ends the running save early
};

} // namespace qb
