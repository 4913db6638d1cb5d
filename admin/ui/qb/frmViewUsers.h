#pragma once
// "View Users": the administrator's firms, and the traders of the one
// selected with their buying power, as the database returns them; the grid
// exports to a CSV file. The traders are read off the window's thread.
#include "qb/BackgroundQuery.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QTableView;

namespace qb {

class Session;
class RowsModel;
class WindowWork;

class frmViewUsers : public QWidget {
    Q_OBJECT
public:
    explicit frmViewUsers(Session& session,
                          QWidget* parent = nullptr); // builds, loads the firms, shows the first

    // Loads the traders of one firm into the grid.
    Q_INVOKABLE void FillUsers(const QString& MPID);

    QListWidget* lstMPID;
    QTableView* grdUsers;
    QPushButton* cmdExport;
    QPushButton* cmdClose;

    RowsModel& Users() { return *users_; }
    // The grid as the export writes it.
    QString ExportText();

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void cmdExport_Click();

    RowsModel* users_;
    BackgroundQuery usersLoad_{this}; // a child: the window's loads are found among its children
};

} // namespace qb
