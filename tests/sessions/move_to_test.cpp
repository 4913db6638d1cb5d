/*
 * Drives the move dialog with key strokes and clicks, and checks which input it refuses, what it
 * asks and what can be read from it once it has closed. Boxes are scripted before the click that
 * raises them, because the answer must be ready when the box comes up. The outcome is the canceled
 * flag, which a caller reads before the address, port and SSL choice: it is true from the start
 * and false after Yes.
 */
#include "qb/Forms.h"
#include "qb/ScriptedDialogs.h"
#include "qb/diaMoveTo.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qb;

namespace {
struct MoveTo : ::testing::Test {
    void SetUp() override { dialog.show(); }
    void enter(const QString& ip, const QString& port) {
        QTest::keyClicks(dialog.txtIP, ip);
        QTest::keyClicks(dialog.txtPort, port);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }
    // Declared before the dialog, so the scripted answers are in place when the dialog is built
    // and outlast it.
    test::ScriptedDialogs dialogs;
    diaMoveTo dialog;
};
} // namespace

TEST_F(MoveTo, RefusesAnAddressOrPortAndStaysOpen) {
    struct Case {
        const char* ip;
        const char* port;
        const char* text;
        const char* title;
    };
    // Each row has one wrong field, so the box shown tells which check refused it. 300 is too
    // large for an address part, and 70000 lies above 65535, the highest port.
    const Case cases[] = {
        {"10.1.2", "8080", "Please enter valid IP address", "Invalid IP Address"},
        {"10.1.2.300", "8080", "Please enter valid IP address", "Invalid IP Address"},
        {"", "8080", "Please enter valid IP address", "Invalid IP Address"},
        {"10.1.2.3", "abc", "Please enter valid port number", "Invalid port number"},
        {"10.1.2.3", "70000", "Please enter valid port number", "Invalid port number"},
        {"10.1.2.3", "0", "Please enter valid port number", "Invalid port number"},
        {"10.1.2.3", "80.5", "Please enter valid port number", "Invalid port number"},
        {"10.1.2.3", "", "Please enter valid port number", "Invalid port number"},
    };
    for (const Case& c : cases) {
        // enter() types into the boxes without emptying them, so one row's input would otherwise
        // run into the next.
        dialog.txtIP->clear();
        dialog.txtPort->clear();
        dialogs.expect(c.text);
        enter(c.ip, c.port);
        EXPECT_EQ(dialogs.boxes().back().title, c.title) << c.ip << " " << c.port;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.canceled);
    }
}

TEST_F(MoveTo, NoAtTheQuestionCancels) {
    EXPECT_EQ(dialog.cboSSL->currentText(), "No");
    dialogs.expect("Are you sure you want to move selected traders to this server?", vbNo);
    enter("10.1.2.3", "8080");
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Move");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.canceled);
}

TEST_F(MoveTo, YesLeavesTheValuesToRead) {
    dialog.cboSSL->setCurrentIndex(1);
    dialogs.answer(vbYes);
    // 65535 is the top of the port range and must pass.
    enter("10.1.2.3", "65535");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.property("canceled").toBool());
    EXPECT_EQ(dialog.txtIP->text(), "10.1.2.3");
    EXPECT_EQ(dialog.txtPort->text(), "65535");
    EXPECT_EQ(dialog.cboSSL->currentIndex(), 1);
    EXPECT_EQ(dialog.cboSSL->currentText(), "Yes");
}

TEST_F(MoveTo, CancelAndEscapeKeepCanceled) {
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.canceled);
    // The first dialog is already closed by its Cancel button, so Escape needs one of its own.
    diaMoveTo second;
    second.show();
    QTest::keyClick(&second, Qt::Key_Escape);
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(second.canceled);
}

// As the server settings report uses it: made and shown by name, read by name.
TEST_F(MoveTo, OpenedAndReadByName) {
    forms::Register<diaMoveTo>(qbtest::TestSession());
    const std::unique_ptr<QWidget> made =
        forms::Create(qbtest::TestSession(), QStringLiteral("diaMoveTo"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(forms::Property(*made, "canceled").toBool());
    // Queued before ShowModal, which does not return until the dialog closes; the timer fires
    // inside the modal event loop and fills the dialog in from there.
    QTimer::singleShot(0, [this] {
        auto* shown = qobject_cast<diaMoveTo*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr) << "no modal dialog";
        QTest::keyClicks(shown->txtIP, "127.0.0.9");
        QTest::keyClicks(shown->txtPort, "9100");
        shown->cboSSL->setCurrentIndex(1);
        dialogs.answer(vbYes);
        QTest::keyClick(shown->txtPort, Qt::Key_Return); // OK is the default button
    });
    forms::ShowModal(*made);
    EXPECT_FALSE(forms::Property(*made, "canceled").toBool());
    // The property names are not the widget names: IPAddress and Port give the texts of txtIP and
    // txtPort, SSL the index in cboSSL and SSLText its text.
    EXPECT_EQ(forms::Property(*made, "IPAddress").toString(), "127.0.0.9");
    EXPECT_EQ(forms::Property(*made, "Port").toString(), "9100");
    EXPECT_EQ(forms::Property(*made, "SSL").toInt(), 1);
    EXPECT_EQ(forms::Property(*made, "SSLText").toString(), "Yes");
}
