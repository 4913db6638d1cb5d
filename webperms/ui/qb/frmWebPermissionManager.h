#pragma once
// The web site's organisation tree: ROOT, under each group its users and then
// its child groups. Finds a node by name, highlights nodes of its own choosing
// and opens the editor on them.
#include "qb/Session.h"
#include "qb/WebOperations.h"
#include "qb/WebPermissionModel.h"
#include "qb/WebTreeModel.h"
#include "qb/frmWebPermissionEdit.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace qb {

class WindowWork;

class frmWebPermissionManager : public QWidget {
    Q_OBJECT
public:
    explicit frmWebPermissionManager(Session& session, QWidget* parent = nullptr);
    ~frmWebPermissionManager() override;

    // The dictionaries that the editor works on.
    WebPermissionModel web;
    // The highlighted nodes' keys, in the order they were highlighted.
    QStringList tvwNodeCol;
    // The last press on the tree was a Ctrl press on a node.
    bool blCtrlSel = false;

    frmWebPermissionEdit& editor() { return *editor_; }
    // The node the tree view itself has current; -1 for none.
    int currentNode() const;

    QLabel* Label1;
    QLineEdit* txtSearchObject;
    QPushButton* cmdGO;
    QTreeView* trvHierarchy;
    QPushButton* cmdCreateNew;
    QPushButton* cmdEdit;
    QPushButton* cmdFresh;
    QPushButton* cmdCancel;

    void ClearData();
    void RefreshAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeRefresh(Outcome<WebPermissionsRead>& read);
    void ShowTree(IndexedWebTree tree);
    void Search();
    void ToggleNodeSelection(int node); // -1: nothing
    void setHighlighted(int node, bool on);
    void CreateNew();
    void Edit();
    void searchTextLostFocus();

    Session& session_;
    WebTreeModel* treeModel_;
    WindowWork* work_;
    // A window of its own: Exit may unload it before or after the manager.
    QPointer<frmWebPermissionEdit> editor_;
    bool unloaded_ = false;
    bool webUnreached_ = false; // the last refresh could not open the web database
};

} // namespace qb
