// The rules of the boxes that filter their own keys: a paste, by the keyboard
// or the box's menu, passes them as typing does.
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// A form with one labelled box, and a box without a label.
class KeyTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* form = new QFormLayout(&window);
        box = new QLineEdit(&window);
        form->addRow(QStringLiteral("Account #:"), box);
        bare = new QLineEdit(&window);
        form->addRow(bare);
        notes = new QPlainTextEdit(&window);
        form->addRow(QStringLiteral("Notes"), notes);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::clipboard()->clear();
    }
    static void paste(QWidget* target, const QString& text) {
        QApplication::clipboard()->setText(text);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }
    // Paste through the box's own context menu.
    static void pasteByMenu(QWidget* target, const QString& text) {
        QApplication::clipboard()->setText(text);
        target->setFocus();
        bool found = false;
        QTimer::singleShot(0, [&found] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->objectName() == "edit-paste") {
                    found = true;
                    action->trigger();
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(found);
    }

    test::ScriptedDialogs dialogs;
    QWidget window;
    QLineEdit* box = nullptr;
    QLineEdit* bare = nullptr;
    QPlainTextEdit* notes = nullptr;
};

// Counts the paste keys that reach a window's own key filter.
class PasteCounter : public QObject {
public:
    int pastes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            ++pastes;
        return false;
    }
};

} // namespace

TEST_F(KeyTypingTest, APasteIsTypedInCapitalsWithoutBlanksByKeysAndByTheMenu) {
    HoldAtMost(box, 8);
    TypeInCapitals(box);
    DropBlanks(box);
    PasteCounter counter;
    box->installEventFilter(&counter); // a window's filter, installed after the rules
    paste(box, " 4x 9\r\n");
    EXPECT_EQ(box->text(), "4X9");
    box->clear();
    paste(box, "ab");
    pasteByMenu(box, QString::fromUtf8("\u00dfc")); // ß has no capital of its own
    EXPECT_EQ(box->text(), QString::fromUtf8("AB\u00dfC"));
    EXPECT_EQ(counter.pastes, 3);
    EXPECT_FALSE(box->acceptDrops());
}

TEST_F(KeyTypingTest, AnOverLongPasteIsRefusedWholeWithTheFieldsWidth) {
    HoldAtMost(box, 6);
    HoldAtMost(bare, 3);
    box->setText("AB");
    box->setCursorPosition(1);
    dialogs.expect("Account # can hold at most 6 characters; with the pasted text it would "
                   "hold 7.");
    paste(box, "12345");
    EXPECT_EQ(box->text(), "AB");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    paste(box, "1234");
    EXPECT_EQ(box->text(), "A1234B");
    QTest::keyClick(box, Qt::Key_Z);
    EXPECT_EQ(box->text(), "A1234B"); // full: the key does nothing
    box->selectAll();
    paste(box, "123456");
    EXPECT_EQ(box->text(), "123456");

    dialogs.expect("This box can hold at most 3 characters; with the pasted text it would hold 4.");
    pasteByMenu(bare, "abcd");
    EXPECT_EQ(bare->text(), "");
}

TEST_F(KeyTypingTest, ABoxOfSomeCharactersTakesOnlyAPasteOfThem) {
    TakeOnly(box, "0123456789.");
    QTest::keyClicks(box, "1a2");
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(dialogs.beeps(), 1);
    paste(box, "3x");
    EXPECT_EQ(dialogs.beeps(), 2);
    paste(box, ".5");
    EXPECT_EQ(box->text(), "12.5");
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier); // a control character that edits nothing
    EXPECT_EQ(dialogs.beeps(), 3);

    // RefusedKey, in a window's own filter, weighs a paste's text the same way.
    QApplication::clipboard()->setText("42");
    QKeyEvent pasteKey(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_FALSE(RefusedKey(box, &pasteKey, "0123456789"));
    QApplication::clipboard()->setText("4-2");
    EXPECT_TRUE(RefusedKey(box, &pasteKey, "0123456789"));
    EXPECT_EQ(dialogs.beeps(), 4);
}

// A number as the console shows it goes into every kind of number box
// without its grouping and currency sign; what is still no number beeps or
// meets the box's rule as typed text does.
TEST_F(KeyTypingTest, ANumberCopiedFromTheConsolePastesIntoANumberBox) {
    const struct {
        const char* pasted;
        const char* digits;    // a box of digits
        const char* withPoint; // a box of digits and "."
    } cases[] = {
        {"250,000", "250000", "250000"},
        {"$1,234.50", "", "1234.50"},
        {" 1,234,567 \r\n", "1234567", "1234567"},
        {"1,23", "", ""}, // no grouping of the console's
        {"12,5000", "", ""},
        {"-250,000", "", ""}, // a sign the boxes do not take
        {"$", "", ""},
        {"1.234,5", "", ""},
    };
    auto* windowFilter = new QLineEdit(&window); // a window's own filter with RefusedKey
    struct Digits : QObject {
        bool eventFilter(QObject* watched, QEvent* e) override {
            return e->type() == QEvent::KeyPress &&
                   RefusedKey(watched, static_cast<QKeyEvent*>(e), QStringLiteral("0123456789"));
        }
    } digitsFilter;
    windowFilter->installEventFilter(&digitsFilter);
    TakeOnly(box, "0123456789.");
    TakeNumbers(bare, {.name = "Buying Power"});
    int beeps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        for (QLineEdit* target : {box, bare, windowFilter}) {
            target->clear();
            const QString expected = target == box ? c.withPoint : c.digits;
            if (target == bare && expected.isEmpty())
                dialogs.expect("Buying Power takes a whole number.");
            paste(target, c.pasted);
            EXPECT_EQ(target->text(), expected) << target->objectName().toStdString();
            beeps += target != bare && expected.isEmpty();
        }
    }
    EXPECT_EQ(dialogs.beeps(), beeps);
    // Into the middle of a number, by the menu too.
    box->setText("19");
    box->setCursorPosition(1);
    pasteByMenu(box, "2,000");
    EXPECT_EQ(box->text(), "120009");
}

TEST_F(KeyTypingTest, TheEditingKeysWorkInABoxOfSomeCharacters) {
    TakeOnly(box, "0123456789");
    box->setText("250");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "300");
    EXPECT_EQ(box->text(), "300");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "300");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "300");
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier); // the word before the caret
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(dialogs.beeps(), 0);

    // RefusedKey, in a window's own filter, lets them through too, and Enter
    // and Escape, which belong to the window.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } passing[] = {
        {Qt::Key_A, Qt::ControlModifier, "\x01"}, {Qt::Key_C, Qt::ControlModifier, "\x03"},
        {Qt::Key_X, Qt::ControlModifier, "\x18"}, {Qt::Key_Z, Qt::ControlModifier, "\x1a"},
        {Qt::Key_Return, Qt::NoModifier, "\r"},   {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    };
    for (const auto& k : passing) {
        QKeyEvent key(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        EXPECT_FALSE(RefusedKey(box, &key, "0123456789")) << k.key;
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_TRUE(RefusedKey(box, &letter, "0123456789"));
    EXPECT_EQ(dialogs.beeps(), 1);
}

TEST_F(KeyTypingTest, CapitalsAndBlanksHoldHoweverTheTextComes) {
    TypeInCapitals(box);
    DropBlanks(box);
    box->setFocus();
    QTest::keyClicks(box, "al");
    // Alt with a letter that no control takes types nothing.
    QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(box->text(), "AL");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("i ce"));
    QApplication::sendEvent(box, &composed);
    EXPECT_EQ(box->text(), "ALICE");
    box->setText(QStringLiteral("nora")); // a stored value shows as it is
    EXPECT_EQ(box->text(), "nora");
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(KeyTypingTest, ANumberBoxRefusesAKeyOrPasteThatLeavesNoBeginningOfANumber) {
    const NumberField field{.name = "Max Shares", .maximum = 5000, .blanksAround = true};
    TakeNumbers(box, field);
    const QString rule = "Max Shares takes a whole number from 0 to 5000.";
    dialogs.expect(rule);
    QTest::keyClicks(box, "-5");
    EXPECT_EQ(box->text(), "5");
    dialogs.expect(rule);
    paste(box, "0000");
    dialogs.expect(rule);
    pasteByMenu(box, "x");
    pasteByMenu(box, "0");
    paste(box, "0");
    EXPECT_EQ(box->text(), "500");
    // A later rule replaces the first.
    TakeOnlyTexts(box, [](const QString& text) { return !text.contains('9'); },
                  {.text = "No nines.", .title = "Rule", .style = vbCritical});
    dialogs.expect("No nines.");
    QTest::keyClick(box, Qt::Key_9);
    QTest::keyClick(box, Qt::Key_8);
    EXPECT_EQ(box->text(), "5008");
    EXPECT_EQ(dialogs.boxes().back().title, "Rule");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
}

TEST_F(KeyTypingTest, AManyLineBoxHoldsItsWidthLineEndsCountingOne) {
    HoldAtMost(notes, 5);
    notes->setFocus();
    QTest::keyClicks(notes, "ab");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "cdef");
    EXPECT_EQ(notes->toPlainText(), "ab\ncd");
    notes->selectAll();
    dialogs.expect("Notes can hold at most 5 characters; with the pasted text it would hold 6.");
    paste(notes, "1\r\n2\r\n3\r\n");
    paste(notes, "1\r\n2\r\n");
    EXPECT_EQ(notes->toPlainText(), "1\n2\n");
    EXPECT_FALSE(notes->viewport()->acceptDrops());
}
