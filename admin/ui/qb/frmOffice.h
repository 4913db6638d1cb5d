#pragma once
// "Offices": the logged-in administrator's offices, the traders of the one he
// clicks (when he may still open it), their copy and their opening in the
// account editor, and New Office. Close hides it; its close box unloads it.
#include "qb/BackgroundQuery.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace qb {

class Session;
class RowsModel;
class UAPerms;
class WindowWork;

class frmOffice : public QWidget {
    Q_OBJECT
public:
    explicit frmOffice(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmOffice() override;

    // The name is one of those offices (letter case ignored).
    bool isOfficeAllowed(const QString& officeName) const;

    QListWidget* lstOffices;
    QTreeView* lstUsers; // "Trader Id", "Trader Name", "Rep Code"
    QPushButton* cmdNewOffice;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    void Form_Load();
    void StartLoad(bool withRights);
    void TakeAllowedOffices(const QStringList& codes);
    void lstOffices_Click();
    void ListOfficeTraders(const QString& accountCode);
    void lstUsers_DblClick();
    void cmdCopy_Click();
    void cmdNewOffice_Click();

    WindowWork* work_;
    std::unique_ptr<UAPerms> perms_;
    QStringList aAllowedOffices;
    RowsModel* users_;
    BackgroundQuery usersLoad_{this}; // a child: the window's loads are found among its children
};

} // namespace qb
