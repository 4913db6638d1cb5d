#pragma once
// The sessions windows on a fresh trading database, with the messaging
// service on loopback: both broadcast channels aimed at listeners of the
// test's own 127.x.y.z address and one configuration server there.
//
// Offices of ADMIN: New York (NYC01: T1 QBTR, T2 KSTR), Forty-Two (0042: T3
// QBTR, t4 without a firm) and Empty (EMP01); Denver (DEN01: X9) is not his.
#include "CoreDbFixture.h"
#include "qb/MessagingPeers.h"

#include <QTemporaryDir>
#include <memory>

class QAbstractButton;
class QListWidget;
class QWidget;

class SessionsTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The messaging service on the loopback peers, the opening's datagrams forgotten.
    void startMessaging() { ASSERT_TRUE(peers.start()); }
    ::testing::AssertionResult nothingSent() { return peers.nothingSent(); }
    void clearListeners() { peers.clear(); }
    QByteArray configReceived() const { return peers.configReceived(); }
    bool waitForConfig(const QByteArray& bytes) { return peers.waitForConfig(bytes); }
    // Grants ADMIN a right of a form.
    void grant(const QString& form, const QString& object);

    QStringList audits(int code);
    // As just after the login: the trader list emptied and loading aside,
    // held at the server until the hold is released.
    std::unique_ptr<TraderListHold> loadTraderListHeld();

    // Each waits for what it started.
    static void click(QWidget* widget);
    static void clickRow(QListWidget* list, const QString& text);
    // Two clicks in quick succession: the second arrives at the event loop's
    // next pass, while the window is still at the first one's work.
    static void doubleClick(QWidget* widget);
    static void postClick(QWidget* widget);
    static void typeInto(QWidget* box, const QString& text, int key = 0);
    static QStringList texts(const QListWidget* list);
    static QStringList selectedTexts(const QListWidget* list);

    QTemporaryDir registry;
    qb::test::MessagingPeers peers;
    std::unique_ptr<qb::test::UdpListener>& updateChannel = peers.updateChannel; // port 11103
    std::unique_ptr<qb::test::UdpListener>& adminChannel = peers.adminChannel;   // port 13182
};
