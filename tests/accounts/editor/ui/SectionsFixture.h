#pragma once
// The account editor with the messaging service on loopback: its two
// broadcast channels aimed at listeners of the test's own 127.x.y.z address
// and one configuration server listening there. No main window is made.
#include "EditorFixture.h"
#include "qb/MessagingPeers.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class SectionsTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the messaging service as the main window's load does: both
    // channels prepared, the configuration server linked.
    void openMessaging() { peers.open(); }
    // Opens it and waits until the configuration server has its connection;
    // the empty datagrams of the opening are cleared.
    void startMessaging() { ASSERT_TRUE(peers.start()); }
    // Sends a marker through each channel aimed at this test's address, and
    // the configuration-server link when that is up, and waits for each: all
    // that was sent before has arrived by then.
    void awaitTraffic() { ASSERT_TRUE(peers.awaitTraffic()); }
    // Loads a trader and shows one of its sections.
    void showSection(const QString& trader, int frameId);

    // Sends a marker on both channels and to the configuration server, waits
    // until each has arrived, and succeeds when nothing came before them
    // since the listeners were last cleared.
    ::testing::AssertionResult nothingSent() { return peers.nothingSent(); }

    QTemporaryDir registry;
    qb::test::MessagingPeers peers;
    QString& address = peers.address;
    std::unique_ptr<qb::test::UdpListener>& updateChannel = peers.updateChannel; // port 11103
    std::unique_ptr<qb::test::UdpListener>& adminChannel = peers.adminChannel;   // port 13182
    std::unique_ptr<qb::test::TcpListener>& configServer = peers.configServer;   // port 17778
};

// Answers the prompts that come up, one text each, as typed keys and OK.
class PromptAnswers : public QObject {
public:
    explicit PromptAnswers(QStringList answers);
    QStringList prompts_;

private:
    QStringList answers_;
    QTimer timer_;
};
