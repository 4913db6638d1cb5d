#pragma once
#include "qb/BackgroundQuery.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qb {

// Waits for one query that streams its rows off the GUI thread while the
// interface keeps running, and lets the administrator cancel it. Owned by
// the window it serves, so it stays above it.
class frmPleaseWait : public QDialog {
    Q_OBJECT
public:
    explicit frmPleaseWait(QWidget* parent = nullptr);

    bool CommandCanceled = false; // true once Cancel was pressed

    QLabel* lblWait;
    QPushButton* btnCancel;

    // Shows the window, has `start` start Query (set by the caller) and
    // returns at once; `ended` runs on this thread with the outcome once the
    // load has ended or was cancelled, while this window exists (it stays
    // shown for the caller). Cancel stops the query and its transfer. A
    // failure shows this window's error box before `ended`, or with
    // ClassErrorBox false the common database error box.
    using Ended = std::function<void(async::Ended)>;
    BackgroundQuery* Query = nullptr;
    bool ClassErrorBox = true;
    void ExecuteQuery(const std::function<void()>& start, Ended ended);
    // The same for a query that names no window: Query is set while it runs.
    QueryWait Waiter();

private:
    void CentreOnScreen();
    void btnCancel_Click();
    // The query's outcome: a failure in this window's box, or with
    // ClassErrorBox false in the common database error box.
    void showOutcome(const Outcome<>& outcome);
};

} // namespace qb
