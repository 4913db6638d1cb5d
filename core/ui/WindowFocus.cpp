/*
 * Holds two event filters: one runs an action when a window becomes active again, the other keeps
 * a list from picking a row just because it got the focus. Each is a child of the widget it
 * watches and is deleted with it, and both let the events go on. Every call adds another filter,
 * so calling twice for one window runs its action twice per activation.
 */
#include "qb/WindowFocus.h"

#include "qb/Forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QWidget>

#include <utility>

namespace qb {

namespace {

class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, std::function<void()> action)
        : QObject(window), window_(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::WindowDeactivate) {
            const QWidget* modal = QApplication::activeModalWidget();
            // Noted as the window loses activation, while the modal box is already the active one.
            // Coming back from a message box then skips the action; coming back from another
            // console window runs it.
            leftForBox_ =
                modal && modal != window_ && !forms::IsConsoleWindowName(modal->objectName());
        } else if (event->type() == QEvent::WindowActivate) {
            // Reading the flag also clears it, so one box holds back one activation.
            if (!std::exchange(leftForBox_, false))
                action_();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> action_;
    bool leftForBox_ = false;
};

// The filter runs before the view's own focus handling, which is what makes the call in time. A
// list with a current row or a selection is left alone.
class NoImplicitRow : public QObject {
public:
    explicit NoImplicitRow(QAbstractItemView* list) : QObject(list), list_(list) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An invalid current index set by hand tells the view that the current
        // row is chosen, so its focus handling picks none.
        if (watched == list_ && event->type() == QEvent::FocusIn &&
            !list_->currentIndex().isValid() && list_->selectionModel() &&
            !list_->selectionModel()->hasSelection())
            list_->setCurrentIndex(QModelIndex());
        return false;
    }

private:
    QAbstractItemView* list_;
};

} // namespace

void OnWindowActivation(QWidget* window, std::function<void()> action) {
    new ActivationWatch(window, std::move(action));
}

void NoRowUntilChosen(QAbstractItemView* list) {
    new NoImplicitRow(list);
}

} // namespace qb
