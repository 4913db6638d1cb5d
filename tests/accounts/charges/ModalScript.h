#pragma once
// Answers the modal windows (dialogs and the prompt) that come up while a
// test clicks: each in turn gets the next queued action, which must close it.
// A modal window for which no action is queued is recorded and rejected, so
// a test never hangs on one and fails with its name.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalScript {
public:
    ModalScript() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    ~ModalScript() {
        EXPECT_TRUE(actions_.empty()) << actions_.size() << " modal window(s) never came up";
        EXPECT_TRUE(unexpected_.isEmpty())
            << "unexpected modal windows: " << unexpected_.join(", ").toStdString();
    }

    // The next modal window must have this objectName; `act` closes it.
    ModalScript& then(const QString& name, std::function<void(QWidget&)> act) {
        actions_.push_back({name, std::move(act)});
        return *this;
    }
    QStringList shown; // objectNames of the modal windows, in order

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || busy_)
            return;
        busy_ = true;
        shown << modal->objectName();
        if (actions_.empty()) {
            unexpected_ << modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        } else {
            auto [name, act] = std::move(actions_.front());
            actions_.pop_front();
            EXPECT_EQ(modal->objectName(), name);
            act(*modal);
        }
        busy_ = false;
    }

    struct Action {
        QString name;
        std::function<void(QWidget&)> act;
    };
    std::deque<Action> actions_;
    QStringList unexpected_;
    QTimer timer_;
    bool busy_ = false;
};
