#pragma once
// "Firm Account Management": the administrator's firms with their three
// limits, edited in place in the grid (with the right "btnOk") and stored one
// call and one audit record per changed firm. Opens the kill switch and the
// users of a firm.
#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ado {
class Rows;
}

namespace qb {

class Session;
class UAPerms;
class WindowWork;
struct FirmLimitsLoad;

class frmAccountMgmt : public QWidget {
    Q_OBJECT
public:
    explicit frmAccountMgmt(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmAccountMgmt() override;

    // Writes firm limits into a grid: the column names as its header, one
    // row per firm but "QBPS", "Null" for a null value. false when `grid` is
    // no grid or filling fails (the grid keeps what it got).
    bool PopulateFlexGrid(QWidget* grid, const ado::Rows& rows);

    QTableWidget* grdData;
    QLineEdit* txtEdit; // the in-place editor, over the cell it edits
    QLabel* lblNotice;
    QPushButton* btnKillSwitch;
    QPushButton* btnViewUsers;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Grid rows (1 = the first firm) changed, in the order first changed.
    const QList<int>& dictEditedRows() const { return dictEditedRows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    void Form_Load();
    // What the rights read allow.
    void ShowRights();
    void grdData_DblClick();
    void ShowCellEditor();
    void HideCellEditor();
    void txtEdit_Enter();
    void btnOk_Click();

    WindowWork* work_;
    std::unique_ptr<UAPerms> perms_;
    bool canEdit_ = false;
    QList<int> dictEditedRows_;
};

} // namespace qb
