#pragma once
// "MASS Buying Power Update": buying powers of many traders pasted from a
// spreadsheet (trader id, TAB, amount per line), checked against the
// administrator's traders and the firms' limits, written in one call and
// handed back to the caller, which tells the servers.
//
// Other subsystems open it by name and read its properties once it closed:
//   const auto dialog = forms::Create(session_, "frmBeginningBalances");
//   forms::ShowModal(*dialog, owner);
//   if (forms::Property(*dialog, "iResult") == 1) ... Property(*dialog, "Data") ...
#include "qb/BuyingPowerCalls.h"
#include "qb/Outcome.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class WindowWork;

class frmBeginningBalances : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int iResult MEMBER iResult)
    Q_PROPERTY(QStringList Data MEMBER Data)
public:
    explicit frmBeginningBalances(Session& session, QWidget* owner = nullptr);

    // 1 after a successful Update; 2 otherwise.
    int iResult = 2;
    // After a successful Update: the pasted text split at its line breaks,
    // the element after the last break included; empty otherwise.
    QStringList Data;

    QPlainTextEdit* txtBeginningBalances;
    QTreeWidget* lvBeginningBalances;
    QPushButton* cmdCancel;
    QPushButton* cmdUpdate;
    QLabel* lblStep; // the step of an update that runs

    // The text the firms' limits are checked with: each accepted pair
    // (upper-case id, amount as pasted, in line order) as "id:amount:".
    static QString VerifyMassBPText(const QList<QPair<QString, QString>>& pairs);

    void reject() override; // Esc and the close box act as Cancel, but not while updating

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void txtBeginningBalances_Change();
    void cmdUpdate_Click();
    // The lines checked against the administrator's traders (the list is in).
    void CheckLines();
    void TakeUpdate(const QStringList& lines, const Outcome<MassBuyingPowerEnd>& end);
    void cmdCancel_Click();

    bool previewing_ = false;
};

} // namespace qb
