/*
 * Checks the dialog service that shows real Qt windows and the scripted one that answers for them
 * in tests. MsgBox, InputBox and the pointer functions go to the service installed at the time, so
 * each Qt test installs its own for its scope. A modal call blocks, so the test queues its action
 * first, and a zero timer runs it inside the dialog's event loop. The scripted service reports
 * unexpected boxes and unused expectations as test failures.
 */
#include "qb/QtDialogs.h"
#include "qb/ScriptedDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// Runs `act` on the message box once it is shown.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
    // Has to be called before the box is opened. The action is captured by value because the
    // parameter is gone by the time the timer fires.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// The member order matters: service must exist before its address is installed. The destructor
// puts the previous service back while this one is still alive, so no pointer to a destroyed
// service remains.
struct UseQtDialogs {
    QtDialogs service;
    DialogService* previous = setDialogs(&service);
    ~UseQtDialogs() { setDialogs(previous); }
};

} // namespace

TEST(QtDialogs, BoxShowsTitleTextIconAndAnswersWithTheDefaultButton) {
    UseQtDialogs use;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenBoxShows([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Return presses the default button, which vbDefaultButton2 makes the second of Yes and
        // No, hence vbNo.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBox("Save changes?\r\nNow", vbYesNo + vbQuestion + vbDefaultButton2), vbNo);
    EXPECT_EQ(title, "QuellborneAdmin");
    EXPECT_EQ(text, "Save changes?\nNow");
    EXPECT_EQ(icon, QMessageBox::Question);

    whenBoxShows([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    EXPECT_EQ(MsgBox("Go on?", vbYesNoCancel, "Own title"), vbCancel);

    // A box with only OK has no Cancel to report, so Escape gives vbOK.
    whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(MsgBox("Done", vbOKOnly + vbCritical), vbOK);
}

TEST(QtDialogs, DefaultPointerRemovesEveryHourglass) {
    UseQtDialogs use;
    // Qt keeps override cursors on a stack, so undoing just one of two hourglasses would leave the
    // other showing. One vbDefault has to clear them all.
    SetMousePointer(vbHourglass);
    SetMousePointer(vbHourglass);
    EXPECT_EQ(MousePointer(), vbHourglass);
    SetMousePointer(vbDefault);
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScriptedDialogs, RecordsBoxesAndAnswersInOrder) {
    test::ScriptedDialogs script;
    // Replies are used in the order queued: expect also checks the text, while answer replies to
    // whatever box comes next.
    script.expect("Delete it?", vbYes).answer(vbNo);
    EXPECT_EQ(MsgBox("Delete it?", vbYesNo + vbQuestion), vbYes);
    EXPECT_EQ(MsgBox("Really?", vbYesNo, "Check"), vbNo);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].title, "QuellborneAdmin");
    EXPECT_EQ(script.boxes()[0].icon(), vbQuestion);
    EXPECT_EQ(script.boxes()[1].title, "Check");
    EXPECT_EQ(script.boxes()[1].buttons(), vbYesNo);
}

TEST(ScriptedDialogs, AnUnexpectedBoxFailsTheTestWithItsText) {
    // The macro wants exactly one failure containing the text, so an unexpected box must be
    // reported once and not again when the script ends.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedDialogs script;
            MsgBox("Surprise", vbOKOnly);
        },
        "Surprise");
    // That a box never came is known only when the script is destroyed, so the script lives inside
    // the checked block.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedDialogs script;
            script.expect("Never shown");
        },
        "Never shown");
}

TEST(QtDialogs, InputBoxGivesTheTypedTextOrNothingAfterCancel) {
    UseQtDialogs use;
    QString title, label, shownDefault;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        label = box->labelText();
        shownDefault = box->textValue();
        // The blanks come back untouched, so a caller that wants a number has to deal with them
        // itself.
        box->setTextValue(QStringLiteral(" 42 "));
        box->accept();
    });
    EXPECT_EQ(InputBox("Enter the value for AlertsLimit", "Change Key", "10"), " 42 ");
    EXPECT_EQ(title, "Change Key");
    EXPECT_EQ(label, "Enter the value for AlertsLimit");
    EXPECT_EQ(shownDefault, "10");

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        // The text typed before Escape is dropped. Cancel gives the same empty string as an empty
        // entry, so a caller cannot tell them apart.
        box->setTextValue(QStringLiteral("typed"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(InputBox("Name?"), "");
    EXPECT_EQ(title, "QuellborneAdmin");
}

TEST(QtDialogs, SaveDialogShowsEachFilterWithItsPatternsOnce) {
    UseQtDialogs use;
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->nameFilters();
        dialog->reject();
    });
    FileDialogRequest request;
    // Descriptions and patterns alternate between the bars. The first description already names
    // its pattern, so it is not added again; the second becomes "Texts (*.txt *.log)", with a
    // space in place of the semicolon.
    request.filter = QStringLiteral("PDF file (*.pdf)|*.pdf|Texts|*.txt;*.log");
    EXPECT_EQ(dialogs().saveFileName(request), std::nullopt);
    EXPECT_EQ(shown, (QStringList{"PDF file (*.pdf)", "Texts (*.txt *.log)"}));
}

TEST(ScriptedDialogs, InputBoxesAnswerFromTheQueueAndAnUnexpectedOneFails) {
    {
        test::ScriptedDialogs script;
        // expectInput takes the prompt, the title, the default offered and then the reply. The
        // empty default matches the call below, which passes none.
        script
            .expectInput("Enter the name of configuration key", "Add Configuration Key", "",
                         "NewKey")
            .answerInput("");
        EXPECT_EQ(InputBox("Enter the name of configuration key", "Add Configuration Key"),
                  "NewKey");
        EXPECT_EQ(InputBox("Anything"), "");
        ASSERT_EQ(script.inputBoxes().size(), 2u);
        EXPECT_EQ(script.inputBoxes()[1].title, "QuellborneAdmin");
    }
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedDialogs script;
            InputBox("Unasked");
        },
        "Unasked");
    // The reverse case: a reply is queued but no input box asks for it, which shows when the
    // script ends.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedDialogs script;
            script.answerInput("x");
        },
        "Expected input box did not appear");
}
