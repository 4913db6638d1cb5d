#pragma once
// The sessions windows on a fresh trading database, with the messaging
// service on loopback: both broadcast channels aimed at listeners of the
// test's own 127.x.y.z address and one configuration server there.
//
// Offices of ADMIN: New York (NYC01: T1 QBTR, T2 KSTR), Forty-Two (0042: T3
// QBTR, t4 without a firm) and Empty (EMP01); Denver (DEN01: X9) is not his.
#include "CoreDbFixture.h"
#include "qb/NetListeners.h"

#include <QTemporaryDir>
#include <memory>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QWidget;

class SessionsTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the channels and links the configuration server as the main
    // window's load does, waits for the link and forgets the opening datagrams.
    void startMessaging();
    // Sends a marker on every transport and waits for it; true when nothing
    // else arrived since the listeners were last cleared.
    ::testing::AssertionResult nothingSent();
    void clearListeners();
    // What the configuration server received since the listeners were cleared.
    QByteArray configReceived() const;
    bool waitForConfig(const QByteArray& bytes);
    // Grants ADMIN a right of a form.
    void grant(const QString& form, const QString& object);

    QString scalar(const QString& sql, const QVariantList& values = {});
    QStringList column(const QString& sql, const QVariantList& values = {});
    QStringList audits(int code);

    static void click(QWidget* widget);
    static void clickRow(QListWidget* list, const QString& text);
    static void choose(QComboBox* box, const QString& text);
    static void typeInto(QWidget* box, const QString& text, int key = 0);
    static QStringList texts(const QListWidget* list);
    static QStringList selectedTexts(const QListWidget* list);

    QTemporaryDir registry;
    QString address;
    std::unique_ptr<qb::test::UdpListener> updateChannel; // port 11103
    std::unique_ptr<qb::test::UdpListener> adminChannel;  // port 13182
    std::unique_ptr<qb::test::TcpListener> configServer;  // port 17778
    qsizetype configMark_ = 0;
};
