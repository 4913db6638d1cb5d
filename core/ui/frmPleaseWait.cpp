#include "qb/frmPleaseWait.h"

#include "qb/Dialogs.h"
#include "qb/ShowOutcome.h"
#include "qb/WindowFinish.h"
#include "qb/WindowKeys.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace qb {

frmPleaseWait::frmPleaseWait(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmPleaseWait"));
    setWindowTitle(QStringLiteral("Please wait..."));
    setFixedSize(269, 75);
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(lblWait, 1);
    row->addWidget(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &frmPleaseWait::btnCancel_Click);
    // Shown by the window it serves, not made by the window factory: its keys
    // are its own even when that window was not finished by one.
    GiveWindowKeys(*this);
    forms::Finish(*this);
}

void frmPleaseWait::CentreOnScreen() {
    // Centred on the screen; owned by the window it serves, so it stays above it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmPleaseWait::showOutcome(const Outcome<>& outcome) {
    if (!ClassErrorBox) {
        Show(outcome);
        return;
    }
    Show(outcome, [](const DbFailure& failure) {
        MsgBox(QStringLiteral("GetTickets class\r\nError : ") + QString::number(failure.number) +
                   QStringLiteral("\r\nDescr : ") + failure.description,
               vbOKOnly);
    });
}

QueryWait frmPleaseWait::Waiter() {
    return [this](BackgroundQuery& query, const std::function<void()>& start, Ended ended) {
        Query = &query;
        try {
            ExecuteQuery(start, [this, ended = std::move(ended)](async::Ended how) {
                Query = nullptr;
                ended(how);
            });
        } catch (...) {
            Query = nullptr;
            throw;
        }
    };
}

void frmPleaseWait::ExecuteQuery(const std::function<void()>& start, Ended ended) {
    CentreOnScreen();
    show();
    CommandCanceled = false;
    // Told from the events once the query has wholly ended: the caller may
    // then let the query go.
    connect(
        Query, &BackgroundQuery::finished, this,
        [this, query = Query, ended = std::move(ended)](async::Ended outcome) {
            showOutcome(query->outcome());
            QMetaObject::invokeMethod(
                this, [ended, outcome] { ended(outcome); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    start();
}

void frmPleaseWait::btnCancel_Click() {
    if (Query && Query->isRunning()) {
        Query->cancel();
        SetMousePointer(vbDefault);
    }
    CommandCanceled = true;
}

} // namespace qb
