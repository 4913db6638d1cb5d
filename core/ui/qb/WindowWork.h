#pragma once
// A window's operations: each runs off the GUI thread (qb/Async.h) while the
// window keeps painting; the controls it holds are disabled until it ends;
// after 200 ms the window shows that it is busy; its outcome reaches the
// window only if the window still exists. An operation started under a name
// replaces one of that name still running (that one is cancelled and its
// outcome dropped); the reads still running when the window goes are
// cancelled. While a wait that can be cancelled runs (see wait), Escape in
// the window cancels it, and so does the Cancel of the busy bar where the
// window has placed one; the focus of a held control waits on that Cancel.
#include "qb/Async.h"
#include "qb/ShowOutcome.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

class QLabel;
class QPushButton;

namespace qb {

class Session;

class WindowWork : public QObject {
    Q_OBJECT
public:
    explicit WindowWork(QWidget* window);
    ~WindowWork() override;

    // `work` returns an Outcome; `ready` takes it on the GUI thread. The
    // handle cancels it. A write given a description ("A save for ALICE") is
    // named by Exit while it runs; it is not cancelled when the window goes.
    template <class Work, class Ready>
    async::Handle start(const QList<QWidget*>& hold, Work work, Ready ready,
                        const QString& description = {}) {
        return launch(QString(), false, description, hold, std::move(work), std::move(ready));
    }
    // A read: cancelled when the window goes (its outcome would reach no one).
    template <class Work, class Ready>
    async::Handle startRead(const QList<QWidget*>& hold, Work work, Ready ready) {
        return launch(QString(), true, QString(), hold, std::move(work), std::move(ready));
    }
    // A read that replaces the one of that name still running: the older is
    // cancelled and its outcome dropped.
    template <class Work, class Ready>
    async::Handle startNamed(const QString& name, const QList<QWidget*>& hold, Work work,
                             Ready ready) {
        return launch(name, true, QString(), hold, std::move(work), std::move(ready));
    }
    // Cancels the reads still running (the window is closing); their
    // outcomes are dropped.
    void cancelReads();

    // Runs `then` once the session's trader list is in place (at once when
    // it is): meanwhile the window waits as for an operation, `hold` with it.
    void afterTraderList(Session& session, const QList<QWidget*>& hold, std::function<void()> then);

    // A wait of the window's own that is no single operation (a query that
    // streams its rows, a chain of operations): `hold` is held and the window
    // counts as busy until the returned ticket (never null) is dropped.
    // A described wait ("A save for ALICE") is named by Exit while it is kept.
    // With `cancel`, Cancel and Escape can stop the wait: `cancel` asks the
    // work to stop (again at each Cancel), and the work drops the ticket once
    // it has ended as it ends a cancelled work. Only such a wait is
    // cancelled: an operation's outcome is always shown, as the window
    // expects.
    std::shared_ptr<void> wait(const QList<QWidget*>& hold, const QString& description = {},
                               std::function<void()> cancel = {});

    // Runs `then` once the events pending now have run (what a send has just
    // queued goes out first), `hold` held meanwhile: a step that used to let
    // the events run in the middle of its work goes on from here instead.
    void afterPendingEvents(const QList<QWidget*>& hold, std::function<void()> then);

    bool busy() const { return running_ > 0; }
    // Shows the busy sign at once (for a wait the window itself decides on).
    void showBusy(bool on);

    // The bar that shows running work with its Cancel, for the window to
    // place once (made at the first call); hidden while nothing cancellable
    // runs. A window without it still cancels with Escape.
    QWidget* busyBar();
    QPushButton* cancelButton() const { return cancelButton_; }
    // Work runs that Cancel or Escape can stop.
    bool cancellable() const { return !cancels_.isEmpty(); }
    // Asks every cancellable work of the window to stop (Cancel, Escape);
    // each gives its controls back when it has ended.
    void cancel();

signals:
    void idle(); // the last running operation has ended

private:
    template <class Work, class Ready>
    async::Handle launch(const QString& name, bool read, const QString& description,
                         const QList<QWidget*>& hold, Work work, Ready ready) {
        const int ticket = begin(name, hold);
        const async::Handle handle = async::Run(
            this, std::move(work),
            [this, ticket, name, ready = std::move(ready)](auto outcome) mutable {
                if (end(ticket, name))
                    ready(std::move(outcome));
            },
            description);
        started(ticket, read, handle);
        return handle;
    }
    int begin(const QString& name, const QList<QWidget*>& hold, std::function<void()> cancel = {});
    void started(int ticket, bool read, const async::Handle& handle);
    // false: a newer operation of the same name replaced this one.
    bool end(int ticket, const QString& name);
    void hold(const QList<QWidget*>& controls, int ticket);
    void release(int ticket);
    QWidget* focused() const;
    // The bar shown while cancellable work runs and the sign is due (or a
    // held control's focus waits on its Cancel), hidden otherwise.
    void updateBar();

    QPointer<QWidget> window_;
    QTimer busySign_;
    bool signShown_ = false;
    bool signForced_ = false;
    int running_ = 0;
    int nextTicket_ = 0;
    QHash<QString, int> latest_;
    // The reads still running, by ticket: cancelled when replaced or when the window goes.
    QHash<int, async::Handle> reads_;
    // Reads cancelled as the window closed: their outcomes reach no one.
    QSet<int> dropped_;
    // Controls this object disabled, with the operations holding each.
    QHash<QWidget*, QList<int>> held_;
    QHash<QWidget*, QPointer<QWidget>> heldGuards_;
    // The held control that had the focus, and where disabling it moved the
    // focus: once it is enabled again it takes the focus back, unless the
    // focus has gone elsewhere meanwhile.
    QPointer<QWidget> focusBack_;
    QPointer<QWidget> focusMovedTo_;
    // How to stop each cancellable work still running, by ticket.
    QHash<int, std::function<void()>> cancels_;
    QWidget* bar_ = nullptr;
    QLabel* barText_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool focusParked_ = false; // a held control's focus waits on the Cancel
};

} // namespace qb
