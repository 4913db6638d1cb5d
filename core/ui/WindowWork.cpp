#include "qb/WindowWork.h"

#include "qb/SharedLists.h"
#include "qb/WindowKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace qb {

namespace {
constexpr int kBusySignMs = 200;
const QString kWaiting = QStringLiteral("Please wait...");
} // namespace

WindowWork::WindowWork(QWidget* window) : QObject(window), window_(window) {
    if (window->isWindow())
        GiveEscape(*window); // Escape stops what can be stopped, in any window that waits
    busySign_.setSingleShot(true);
    busySign_.setInterval(kBusySignMs);
    connect(&busySign_, &QTimer::timeout, this, [this] {
        if (running_ > 0 && window_ && !signShown_) {
            window_->setCursor(Qt::BusyCursor);
            signShown_ = true;
        }
        updateBar();
    });
}

WindowWork::~WindowWork() {
    cancelReads();
}

void WindowWork::cancelReads() {
    for (auto read = reads_.cbegin(); read != reads_.cend(); ++read) {
        read.value().cancel();
        dropped_.insert(read.key());
    }
    reads_.clear();
}

QWidget* WindowWork::busyBar() {
    if (bar_ || !window_)
        return bar_;
    bar_ = new QWidget(window_);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    barText_ = new QLabel(kWaiting, bar_);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), bar_);
    row->addWidget(barText_);
    row->addWidget(cancelButton_);
    // Its place stays while it is hidden: nothing around it moves when work starts.
    QSizePolicy keep = bar_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar_->setSizePolicy(keep);
    bar_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &WindowWork::cancel);
    return bar_;
}

void WindowWork::cancel() {
    // The work may take a moment to stop: the bar says it was heard.
    if (barText_ && !cancels_.isEmpty())
        barText_->setText(QStringLiteral("Cancelling..."));
    // Asked from the events: a work may end at once when asked.
    for (const std::function<void()>& stop : std::as_const(cancels_))
        QMetaObject::invokeMethod(this, stop, Qt::QueuedConnection);
}

void WindowWork::updateBar() {
    if (!bar_)
        return;
    const bool shown = !cancels_.isEmpty() && (signShown_ || focusParked_);
    if (cancels_.isEmpty())
        focusParked_ = false;
    if (shown == bar_->isVisible())
        return;
    if (!shown)
        barText_->setText(kWaiting);
    bar_->setVisible(shown);
}

void WindowWork::started(int ticket, bool read, const async::Handle& handle) {
    // Ended already (run inline, or refused at the program's end)?
    if (read && handle.running())
        reads_.insert(ticket, handle);
}

void WindowWork::showBusy(bool on) {
    signForced_ = on;
    if (!window_)
        return;
    if (on && !signShown_) {
        window_->setCursor(Qt::BusyCursor);
        signShown_ = true;
    } else if (!on && signShown_ && running_ == 0) {
        window_->unsetCursor();
        signShown_ = false;
    }
}

void WindowWork::afterTraderList(Session& session, const QList<QWidget*>& controls,
                                 std::function<void()> then) {
    if (!TraderListLoading(session)) {
        then();
        return;
    }
    const int ticket = begin(QString(), controls);
    WhenTraderListLoaded(session, this,
                         [this, ticket, then = std::move(then), awaiting = async::Awaiting()] {
                             end(ticket, QString());
                             then();
                         });
}

std::shared_ptr<void> WindowWork::wait(const QList<QWidget*>& controls, const QString& description,
                                       std::function<void()> cancel) {
    // Exit's Stop ends a described wait at once and asks its work to stop,
    // as the window's Cancel does.
    std::function<void()> stop;
    if (cancel)
        stop = [work = QPointer<WindowWork>(this), cancel] {
            if (work)
                QMetaObject::invokeMethod(work, cancel, Qt::QueuedConnection);
        };
    const int ticket = begin(QString(), controls, std::move(cancel));
    auto awaiting =
        description.isEmpty() ? async::Awaiting() : async::Awaiting(description, std::move(stop));
    // Not null, so that a holder can tell a ticket still kept from a dropped one.
    return std::shared_ptr<int>(new int(ticket), [work = QPointer<WindowWork>(this),
                                                  awaiting = std::move(awaiting)](int* kept) {
        const int ticket = *kept;
        delete kept;
        if (work)
            work->end(ticket, QString());
    });
}

void WindowWork::afterPendingEvents(const QList<QWidget*>& controls, std::function<void()> then) {
    async::AfterPendingEvents(this, [ticket = wait(controls), then = std::move(then)] { then(); });
}

int WindowWork::begin(const QString& name, const QList<QWidget*>& controls,
                      std::function<void()> cancel) {
    const int ticket = ++nextTicket_;
    if (cancel)
        cancels_.insert(ticket, std::move(cancel));
    if (!name.isEmpty()) {
        // The one it replaces stops and lets its controls go now.
        if (const int older = latest_.value(name)) {
            if (const async::Handle read = reads_.take(older); read.valid())
                read.cancel();
            release(older);
        }
        latest_[name] = ticket;
    }
    hold(controls, ticket);
    if (running_++ == 0)
        busySign_.start();
    updateBar();
    return ticket;
}

bool WindowWork::end(int ticket, const QString& name) {
    reads_.remove(ticket);
    cancels_.remove(ticket);
    release(ticket);
    const bool latest = name.isEmpty() || latest_.value(name) == ticket;
    if (latest && !name.isEmpty())
        latest_.remove(name);
    const bool current = latest && !dropped_.remove(ticket);
    if (--running_ == 0) {
        busySign_.stop();
        if (signShown_ && !signForced_ && window_) {
            window_->unsetCursor();
            signShown_ = false;
        }
    }
    // After the release: a focus that waited on the Cancel is back first.
    updateBar();
    if (running_ == 0)
        emit idle();
    return current;
}

// Where the keys go: while a box that just closed has not yet given the
// activation back, the window's own focus.
QWidget* WindowWork::focused() const {
    QWidget* app = QApplication::focusWidget();
    if (app && window_ && window_->isAncestorOf(app))
        return app;
    // A box closed a moment ago may still hold the keys: the window's own
    // focus is where they come back to.
    if (window_ && window_->focusWidget())
        return window_->focusWidget();
    return app;
}

void WindowWork::hold(const QList<QWidget*>& controls, int ticket) {
    QWidget* focused = this->focused();
    // The focus of a held control waits on the Cancel that stops the work,
    // not on whatever control comes next.
    const bool parkOnCancel =
        bar_ && cancels_.contains(ticket) && focused && window_ && window_->isAncestorOf(focused) &&
        std::any_of(controls.begin(), controls.end(), [&](QWidget* c) {
            return c && c->isEnabled() && (c == focused || c->isAncestorOf(focused));
        });
    if (parkOnCancel) {
        focusBack_ = focusBack_ ? focusBack_ : QPointer<QWidget>(focused);
        focusParked_ = true;
        bar_->show();
        cancelButton_->setFocus();
    }
    for (QWidget* control : controls) {
        if (!control)
            continue;
        auto at = held_.find(control);
        if (at != held_.end()) {
            at->append(ticket);
            continue;
        }
        if (!control->isEnabled())
            continue; // already off for a reason of its own
        held_.insert(control, {ticket});
        heldGuards_.insert(control, control);
        if (focused && !focusBack_ && (control == focused || control->isAncestorOf(focused)))
            focusBack_ = focused;
        control->setEnabled(false);
    }
    if (focusBack_ == focused && focused)
        focusMovedTo_ = this->focused();
}

void WindowWork::release(int ticket) {
    for (auto at = held_.begin(); at != held_.end();) {
        at->removeAll(ticket);
        if (!at->isEmpty()) {
            ++at;
            continue;
        }
        if (QWidget* control = heldGuards_.take(at.key()))
            control->setEnabled(true);
        at = held_.erase(at);
    }
    if (focusBack_ && focusBack_->isEnabled() && focused() == focusMovedTo_) {
        focusBack_->setFocus();
        focusBack_ = nullptr;
    } else if (!focusBack_ || held_.isEmpty()) {
        focusBack_ = nullptr;
    }
}

} // namespace qb
