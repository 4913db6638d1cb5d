/*
 * Opens the modal prompt and the key and value editor and works them from inside their own event
 * loops. Opening either one blocks the test, so the actions are queued beforehand and run once the
 * dialog is up. They type, copy what the widgets show into locals and dismiss the dialog; the
 * checks follow when the blocking call has returned.
 */
#include "qb/Forms.h"
#include "qb/frmKeyValueEditor.h"
#include "qb/frmPrompt.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qb;
using qbtest::TestSession;

namespace {
// Must be called before the dialog is opened: the zero timer fires only when an event loop runs,
// which here is the dialog's own. `act` has to end by dismissing the dialog, since the blocking
// call returns only then.
template <typename Dialog> void whenShown(std::function<void(Dialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}
} // namespace

TEST(frmPrompt, TypedLettersBecomeCapitalsAndOkReturnsTheTrimmedText) {
    QString shownText, caption, prompt;
    // A QPointer turns null when its object is destroyed, so these show later whether the prompt
    // outlived its first use.
    QPointer<frmPrompt> first, second;
    whenShown<frmPrompt>([&](frmPrompt* dialog) {
        first = dialog;
        caption = dialog->windowTitle();
        prompt = dialog->lblPrompt->text();
        // Typed in lower case, so the capitals in shownText come from the box itself. The spaces
        // are still there at this point; only the returned value is trimmed.
        QTest::keyClicks(dialog->txtValue, "  abc1 ");
        shownText = dialog->txtValue->text();
        QTest::keyClick(dialog->txtValue, Qt::Key_Return);
    });
    QString value = "old";
    EXPECT_TRUE(PromptForValue(TestSession(), "Move to trader:", "Move Trades", value));
    EXPECT_EQ(shownText, "  ABC1 ");
    EXPECT_EQ(value, "ABC1");
    EXPECT_EQ(caption, "Move Trades");
    EXPECT_EQ(prompt, "Move to trader:");

    // The session keeps the prompt hidden between prompts.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(forms::Find(TestSession(), "frmPrompt"), first.data());

    // The next prompt, the same one, starts empty; OK on an empty box gives an empty value.
    whenShown<frmPrompt>([&](frmPrompt* dialog) {
        second = dialog;
        shownText = dialog->txtValue->text();
        dialog->cmdOK->click();
    });
    // `value` goes in as "ABC1", yet the box starts empty: the incoming value is not offered as a
    // default.
    EXPECT_TRUE(PromptForValue(TestSession(), "Amount:", "Rates", value));
    EXPECT_EQ(second, first);
    EXPECT_EQ(shownText, "");
    EXPECT_EQ(value, "");
}

TEST(frmPrompt, KeysWithoutASingleCapitalInTheCodePageStayAsTyped) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"xY1-", "XY1-"}, {"\u00e9\u00ff", "\u00c9\u0178"}, {"\u00df\u00b5", "\u00df\u00b5"}};
    for (const auto& c : cases) {
        QString shown;
        whenShown<frmPrompt>([&](frmPrompt* dialog) {
            // Each character travels as the text of the key event, so it needs no key code of its
            // own.
            for (const QChar key : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, dialog->txtValue, Qt::Key_unknown, QString(key),
                                    Qt::NoModifier);
            shown = dialog->txtValue->text();
            dialog->cmdOK->click();
        });
        QString value;
        EXPECT_TRUE(PromptForValue(TestSession(), "Trader:", "Find", value));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(frmPrompt, CancelAndTheCloseBoxLeaveTheValueUntouched) {
    // Both ways out must return false and drop the typed "xyz", so one value serves for both.
    QString value = "KEEP";
    whenShown<frmPrompt>([](frmPrompt* dialog) {
        QTest::keyClicks(dialog->txtValue, "xyz");
        dialog->cmdCancel->click();
    });
    EXPECT_FALSE(PromptForValue(TestSession(), "Trader:", "Find", value));
    EXPECT_EQ(value, "KEEP");

    whenShown<frmPrompt>([](frmPrompt* dialog) {
        QTest::keyClicks(dialog->txtValue, "xyz");
        dialog->close();
    });
    EXPECT_FALSE(PromptForValue(TestSession(), "Trader:", "Find", value));
    EXPECT_EQ(value, "KEEP");
}

TEST(frmKeyValueEditor, OkGivesTrimmedTextsAndLockedKeyWhenChangingAValue) {
    frmKeyValueEditor editor;
    // With 2 the key box is disabled, with 1 in the next test it is enabled. Flag and texts are
    // set before exec(), and the results are read from the same fields after it.
    editor.iFlag = 2;
    editor.sKey = "ConfigServers";
    editor.sValue = "h1";
    bool keyEnabled = true;
    int valueLimit = 0;
    whenShown<frmKeyValueEditor>([&](frmKeyValueEditor* dialog) {
        keyEnabled = dialog->txtKeyData->isEnabled();
        valueLimit = dialog->txtValueData->maxLength();
        // Selecting first makes the typing replace "h1" instead of adding to it.
        dialog->txtValueData->selectAll();
        QTest::keyClicks(dialog->txtValueData, " h1|h2 ");
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    editor.exec();
    EXPECT_FALSE(keyEnabled);
    EXPECT_EQ(valueLimit, 250);
    EXPECT_EQ(editor.iResult, 1);
    EXPECT_EQ(editor.sKey, "ConfigServers");
    EXPECT_EQ(editor.sValue, "h1|h2");
}

TEST(frmKeyValueEditor, CancelGivesTwoAndTheCloseBoxZero) {
    frmKeyValueEditor adding;
    adding.iFlag = 1;
    bool keyEnabled = false;
    whenShown<frmKeyValueEditor>([&](frmKeyValueEditor* dialog) {
        keyEnabled = dialog->txtKeyData->isEnabled();
        // Forty letters go into a box that takes 30; the surplus is dropped while typing.
        QTest::keyClicks(dialog->txtKeyData, QString(40, QLatin1Char('k')));
        dialog->cmdCancel->click();
    });
    adding.exec();
    EXPECT_TRUE(keyEnabled);
    EXPECT_EQ(adding.txtKeyData->text().size(), 30);
    EXPECT_EQ(adding.iResult, 2);

    frmKeyValueEditor closing;
    // Closing gives 0 where Cancel gives 2, so a caller can tell the two apart.
    whenShown<frmKeyValueEditor>([](frmKeyValueEditor* dialog) { dialog->close(); });
    closing.exec();
    EXPECT_EQ(closing.iResult, 0);
}
