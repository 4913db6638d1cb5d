#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class UAPerms;
class WindowWork;
struct CommonDataPair;
struct CommonDataLoad;

// The CommonData key/value editor: every pair listed, added, changed and
// removed through the trading database's procedures, each change asked for
// and confirmed. Add, Edit and Remove need the right "cmdModify_CommonData".
class frmCommonData : public QDialog {
    Q_OBJECT
public:
    explicit frmCommonData(Session& session, QWidget* parent = nullptr);
    ~frmCommonData() override;

    QTreeWidget* ListView_CommonData;
    QPushButton* cmdAdd_CommonData;
    QPushButton* cmdRemove_CommonData;
    QPushButton* cmdEdit_CommonData;
    QPushButton* cmdClose_CommonData;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    // Appends the pairs read, then shows what stopped the read.
    void LoadData(const QList<CommonDataPair>& pairs);
    void FitToPairs();
    void ShowRights();
    QList<QPushButton*> changeButtons() const;
    // Writes the pair (or removes it); `written` runs once the database took it.
    void Write(bool remove, const QString& key, const QString& value,
               const std::function<void()>& written);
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
