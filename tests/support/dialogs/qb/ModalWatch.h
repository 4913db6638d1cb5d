#pragma once
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qb::test {

// Watches for a window while an action runs: as soon as it is shown, notes
// whether it is modal and closes it with its button, so a modal loop returns.
// Once the action has returned, a modal window that was never seen was never
// opened: the action would not have returned while it ran.
//     ModalWatch watch([] { return &forms::LoadKept<frmChangeAdminPassword>(TestSession()); },
//                      [](QWidget* w) { return static_cast<frmX*>(w)->cmdExit; });
//     QTest::mouseClick(button, Qt::LeftButton);
//     EXPECT_TRUE(watch.shownModal());
class ModalWatch {
public:
    ModalWatch(std::function<QWidget*()> window,
               std::function<QAbstractButton*(QWidget*)> closeButton)
        : window_(std::move(window)), closeButton_(std::move(closeButton)) {
        timer_.setSingleShot(true);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

    bool shownModal() const { return shownModal_; }
    bool shown() const { return shown_; }

private:
    void look() {
        QWidget* window = window_();
        if (!window->isVisible()) {
            timer_.start(); // not (yet) shown
            return;
        }
        shown_ = true;
        shownModal_ = window->isModal();
        QTest::mouseClick(closeButton_(window), Qt::LeftButton);
    }

    std::function<QWidget*()> window_;
    std::function<QAbstractButton*(QWidget*)> closeButton_;
    QTimer timer_;
    bool shown_ = false;
    bool shownModal_ = false;
};

} // namespace qb::test
