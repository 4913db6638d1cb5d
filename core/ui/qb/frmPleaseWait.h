#pragma once
#include "qb/BackgroundQuery.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qb {

// Waits for one query that streams its rows off the GUI thread while the
// interface keeps running, and lets the administrator cancel it.
class frmPleaseWait : public QDialog {
    Q_OBJECT
public:
    explicit frmPleaseWait(QWidget* parent = nullptr);

    bool CommandCanceled = false; // true once Cancel was pressed

    QLabel* lblWait;
    QPushButton* btnCancel;

    // Shows the window and returns when the load has ended or was
    // cancelled; the window stays shown for the caller. Query is set by the
    // caller and started by `start`. Cancel stops the query and its
    // transfer. A failure shows this window's error box, or with
    // ClassErrorBox false the query's own (the common database error box).
    BackgroundQuery* Query = nullptr;
    bool ClassErrorBox = true;
    BackgroundQuery::Outcome ExecuteQuery(const std::function<void()>& start);

private:
    void btnCancel_Click();
    void showRunError(int32_t number, const QString& description);
};

} // namespace qb
