#pragma once
// "Positions": the open positions of the administrator's traders, listed by
// trader, by office or by symbol from the backup database, copied, printed,
// and moved from one trader to another on the current database. The main
// window shows one shared window; the account editor opens a new one for
// its trader at every press. Close only hides the window.
#include "qb/ReportLoad.h"
#include "qb/TradeEntryCalls.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qb {

class Session;
class ReportList;
class SimpleCombo;
class UAPerms;
class WindowWork;

class frmPosition : public QWidget {
    Q_OBJECT
public:
    explicit frmPosition(Session& session, QWidget* parent = nullptr);
    ~frmPosition() override;

    // ---- controls
    QLabel* Label1; // "Users"
    SimpleCombo* lstUsers;
    QLabel* Label3; // "Offices"
    QListWidget* lstOffices;
    QLabel* Label2; // "Symbol"
    QLineEdit* txtSymbol;
    QPushButton* cmdStockGo;
    QGroupBox* fraSecurityType; // "Security Type"
    QCheckBox* chkEquity;
    QCheckBox* chkOption;
    ReportList* lstPositions;
    QGroupBox* frmMove; // "Move Position"
    QLabel* Label4;     // "Trader :"
    QLineEdit* txtID;
    QLabel* Label5; // "Symbol:"
    QLineEdit* txtStock;
    QLabel* Label6; // "Quantity:"
    QLineEdit* txtSize;
    QLabel* Label7; // "Reason:"
    QPlainTextEdit* txtReason;
    QPushButton* cmdGO;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;

    // The trader the window works on: the id clicked in lstUsers or the
    // trader of the row clicked last.
    QString msSelectedTrader;

    // Selects the entry of lstUsers equal to its text, trimmed and upper-cased
    // (letter case ignored), without listing; the index found, or -1.
    int FindID();
    // With a text in lstUsers: as Enter there (lists that id when it is in the list).
    void ShowPositions();
    // The account editor's way in: the id into lstUsers, FindID, ShowPositions.
    Q_INVOKABLE void ShowTrader(const QString& traderId);

signals:
    void listed(bool complete);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ListByTrader(const QString& id);
    void ListByOffice(const QString& office);
    void ListBySymbol();
    // Runs a listing procedure into lstPositions (FillPositions follows it).
    void List(const QString& procedure, const QList<ReportParameter>& parameters);
    void FillPositions(bool complete);
    void ClearMoveFields();
    void RowClicked(int row);
    void RowDoubleClicked();
    void Move();
    void MoveChecked();
    // The moves of the selected rows, one after another.
    struct MoveRun {
        std::vector<PositionMove> moves;
        size_t next = 0;
        bool moved = false; // one was asked for and started
    };
    void MoveNext(const std::shared_ptr<MoveRun>& run);
    void EndMove(const MoveRun& run);

    std::unique_ptr<UAPerms> mPerms;
    ReportLoad listing_;
    // The last listing, run again after a move.
    QString lastProcedure_;
    QList<ReportParameter> lastParameters_;
    Session& session_;
    WindowWork* work_;
};

} // namespace qb
