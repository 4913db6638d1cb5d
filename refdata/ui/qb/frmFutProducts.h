#pragma once
// "Futures Products": the futures products of the trading database, listed
// and edited in three states (view, update, add). Reads go to the backup
// connection, saves to the current one, each save audited. Add and Update
// follow the administrator's rights "cmdAdd" and "cmdUpdate".
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class UAPerms;
class WindowWork;
struct FutProduct;
struct FutProductLists;
struct FutProductStored;
template <class T> class Outcome;

class frmFutProducts : public QWidget {
    Q_OBJECT
public:
    explicit frmFutProducts(Session& session, QWidget* parent = nullptr);
    ~frmFutProducts() override;

    enum EditState { ViewState = 0, UpdateState = 1, AddState = 2 };

    QTreeWidget* lvProducts;
    QLineEdit* txtSymbol;
    QComboBox* cmbTypes;
    QLineEdit* txtSymbolName;
    QLineEdit* txtInitMaint;
    QLineEdit* txtMaint;
    QLineEdit* txtContractValue;
    QLineEdit* txtTickSize;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdClose;

    int iEditState = ViewState;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void ApplyEditState();
    void ShowProduct(QTreeWidgetItem* row);
    void ClearValues();
    QTreeWidgetItem* SelectedRow() const;
    void SortBy(int column);
    // The product type a save sends.
    QString TypeToSave() const;
    // Inserts (adding) or updates the product of the entries.
    void Save(bool adding, const QString& type);
    void TakeSave(const Outcome<FutProductStored>& saved, const FutProduct& product, bool adding);

    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();

    std::unique_ptr<UAPerms> perms_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool loaded_ = false;
};

} // namespace qb
