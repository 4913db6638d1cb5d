#pragma once
// "Users": who of the administrator's traders is logged on (the session's
// user list mode 1), or the traders assigned to one server host (mode 2,
// opened by server host management, which it reads sCode, sHost and
// optLoggedOnUsers of). The view is chosen once, when the window loads.
#include "qb/BackgroundQuery.h"
#include "qb/SessionOperations.h"
#include "qb/WhoIsOn.h"

#include <QHash>
#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace qb {

class Session;
class WindowWork;
class frmUserList : public QWidget {
    Q_OBJECT
public:
    explicit frmUserList(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmUserList() override;

    // Who-is-on view.
    QFrame* fraListView;
    QComboBox* cmbOfficeFilter;
    QComboBox* cmbAppFilter;
    QComboBox* cmbQSFilter;
    QComboBox* cmbEXFilter;
    QTreeView* lvUsers;
    QLineEdit* txtID;
    QLineEdit* txtHost;
    QLabel* lblCount;
    std::array<QLabel*, kCountedPorts> lblPort; // lblPort11122 ... lblPort11126
    QLabel* lblFilter;
    QLabel* lblLastRefresh;
    QPushButton* cmdRefresh;
    QPushButton* cmdClear;
    QPushButton* cmdClose;

    // Host view.
    QWidget* fraHostView;
    QListWidget* lstUsers;
    QListWidget* lstQBUsers;
    QLabel* lblQBUsers;
    QLabel* lblUsers;
    QLineEdit* txtFindName;
    QPushButton* cmdExit;

    int16_t mode() const { return mode_; }
    const WhoIsOnModel& whoIsOn() const { return model_; }
    // Reads the list again (Refresh).
    void RefreshWhoIsOn();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    void BuildListView();
    void BuildHostView();
    void Form_Load();
    // The controls a load of the list holds.
    QList<QWidget*> listControls() const;
    void OnRefreshEnd(async::Ended outcome);
    // The list's opening reads its logins with the offices; a refresh streams them.
    void BeginLogins();
    void TakeLogins(const ado::Rows& batch); // throws what the list cannot read
    void TakeOpeningLogins(const std::optional<ado::Rows>& logins);
    void FillFilterLists();
    void Filter_Click(int which);
    void ApplyFilters();
    void ShowCounters();
    void cmdClear_Click();
    void lvUsers_ColumnClick(int column);
    bool FindRow(QLineEdit* box, bool otherColumns, const QString& refusal);
    void LoadHostUsers();
    void ListTovrentaUsers(const QList<HostUser>& users, bool loggedOnOnly);
    void ListQuellborneUsers(const QList<HostUser>& users, bool loggedOnOnly);
    void FindUser();

    WindowWork* work_;
    int16_t mode_ = 1;
    WhoIsOnModel model_;
    BackgroundQuery query_{this}; // a child: the window's loads are found among its children
    bool resultOpen_ = false;     // the last refresh reached the end of its query
    bool resultStarted_ = false;
    bool filtersFilled_ = false;
    bool sortPutBack_ = false;         // the remembered sort taken at the first load
    std::array<int, 4> filterIndex_{}; // office, front end, quote server, executor
    std::optional<QString> clickedUser_;
};

} // namespace qb
