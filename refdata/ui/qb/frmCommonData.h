#pragma once
#include <QDialog>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class UAPerms;

// The CommonData key/value editor: every pair listed, added, changed and
// removed through the trading database's procedures, each change asked for
// and confirmed. Add, Edit and Remove need the right "cmdModify_CommonData".
class frmCommonData : public QDialog {
    Q_OBJECT
public:
    explicit frmCommonData(Session& session, QWidget* parent = nullptr);
    ~frmCommonData() override;

    // Appends the pairs read from the database; always 0.
    int LoadData();
    // -1 when the procedure took the pair; 0 after a failure (already shown).
    int UpdateData(const QString& key, const QString& value);
    int RemoveData(const QString& key, const QString& value);

    QTreeWidget* ListView_CommonData;
    QPushButton* cmdAdd_CommonData;
    QPushButton* cmdRemove_CommonData;
    QPushButton* cmdEdit_CommonData;
    QPushButton* cmdClose_CommonData;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    void Form_Load();
    void cmdAdd_CommonData_Click();
    void cmdEdit_CommonData_Click();
    void cmdRemove_CommonData_Click();
    void cmdClose_CommonData_Click();
    // The row of a key (letter case ignored, as the database compares keys).
    QTreeWidgetItem* rowOfKey(const QString& key) const;
    QTreeWidgetItem* selectedRow() const;

    std::unique_ptr<UAPerms> perms_;
    bool loaded_ = false;
};

} // namespace qb
