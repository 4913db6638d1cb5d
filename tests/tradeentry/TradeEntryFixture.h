#pragma once
// A fresh trading database per test as the current connection, the
// administrator's traders loaded, an executor listening on the test's own
// loopback address for trader T1, and (startMessaging) the admin-message
// channel and one configuration server there too.
#include "CoreDbFixture.h"
#include "qb/NetListeners.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TradeEntryTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void startMessaging();
    // Sends a marker on the admin channel and to the configuration server and
    // waits for both: whatever was sent before has arrived by then.
    void awaitNotices();
    // Every executor send started has ended with its audit record.
    static bool sendsEnded();

    QString scalar(const QString& sql, const QVariantList& values = {});
    // The audit records, in order, as "code details".
    // The executions recorded, in order, as
    // "trader|symbol|shares|price|action|market|mmid|liq|executor|order|acctype|commission|tradeid|frontend".
    QStringList executions(const qbtest::TestDatabase& database);
    QStringList executions() { return executions(db()); }

    // Shows a window made by the test; released at the end of the test.
    template <class W> W* open() {
        auto* window = new W(qbtest::TestSession());
        windows_.append(window);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(qbtest::WaitForOperations()); // the rights
        return window;
    }
    // Clicks and waits for what the click started.
    static void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    // Clicks an option or check box on its indicator (its middle may lie
    // beyond its caption, where a click does nothing).
    static void clickOption(QWidget* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // Puts the focus in a box (as a click or Tab would), types, and leaves
    // it for `next`.
    static void typeInto(QWidget* box, const QString& text, QWidget* next = nullptr);
    static void focus(QWidget* control);

    QTemporaryDir registry;
    QString address;
    std::unique_ptr<qb::test::TcpListener> executor;     // port 11150, trader T1's executor
    std::unique_ptr<qb::test::UdpListener> adminChannel; // port 13182
    std::unique_ptr<qb::test::TcpListener> configServer; // port 17778

private:
    QList<QPointer<QWidget>> windows_;
};
