#pragma once
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qb {

// Runs one prepared command asynchronously while the interface keeps
// running, and lets the administrator cancel it.
class frmPleaseWait : public QDialog {
    Q_OBJECT
public:
    explicit frmPleaseWait(QWidget* parent = nullptr);

    ado::Command SQLCommand;      // set by the caller, with connection and parameters
    bool CommandCanceled = false; // true once Cancel was pressed
    ado::Recordset Result;        // what the command returned (closed after a failure)

    QLabel* lblWait;
    QPushButton* btnCancel;

    // Shows the window and returns when the command has ended or was
    // cancelled; the window stays shown for the caller.
    void ExecuteCommand();

    // The same wait for a query that streams its rows off the GUI thread:
    // Query is set by the caller and started by `start`; returns when the
    // load has ended. Cancel stops the query and its transfer. A failure
    // shows this window's error box.
    BackgroundQuery* Query = nullptr;
    BackgroundQuery::Outcome ExecuteQuery(const std::function<void()>& start);

protected:
    // Escape would hide the window while the command runs: only Cancel stops it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnCancel_Click();
    void showRunError(int32_t number, const QString& description);
};

} // namespace qb
