// Escape and Enter in the console's windows, and Alt with a letter that no
// control takes, as one rule for every window.
#include "qb/WindowKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// A window of the console with a box and buttons; counts the buttons' clicks.
struct Sample {
    Sample(QWidget* window, const char* name, const QStringList& captions) : window(window) {
        window->setObjectName(QString::fromLatin1(name));
        auto* rows = new QVBoxLayout(window);
        box = new QLineEdit(window);
        rows->addWidget(box);
        for (const QString& caption : captions) {
            auto* button = new QPushButton(caption, window);
            button->setAutoDefault(false);
            rows->addWidget(button);
            QObject::connect(button, &QPushButton::clicked,
                             [this, caption] { clicks.append(caption); }); // as given
            buttons.append(button);
        }
        GiveWindowKeys(*window); // as the window factory does
        window->show();
        window->activateWindow();
        box->setFocus();
    }
    QWidget* window;
    QLineEdit* box;
    QList<QPushButton*> buttons;
    QStringList clicks;
};

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
}

} // namespace

TEST(WindowKeys, EscapePressesADialogsWayOutAndEnterItsDefaultButton) {
    QDialog dialog;
    Sample d(&dialog, "dlgSample", {"&Close", "OK"});
    d.buttons[1]->setDefault(true);
    press(d.box, Qt::Key_Return);
    press(d.box, Qt::Key_Escape);
    EXPECT_EQ(d.clicks, (QStringList{"OK", "&Close"}));

    // A Cancel button goes first; a disabled one keeps the dialog open.
    QDialog second;
    Sample c(&second, "diaSample", {"Close", "Cancel"});
    press(c.box, Qt::Key_Escape);
    EXPECT_EQ(c.clicks, QStringList{"Cancel"});
    c.buttons[1]->setEnabled(false);
    press(c.box, Qt::Key_Escape);
    EXPECT_EQ(c.clicks, QStringList{"Cancel"});
    EXPECT_TRUE(second.isVisible());

    // A modal window without such a button closes as by its close box.
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    Sample m(&modal, "frmModal", {"Add"});
    press(m.box, Qt::Key_Escape);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_TRUE(m.clicks.isEmpty());
}

// A window whose close box asks first: the answer is No.
class AskingWindow : public QWidget {
public:
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++asked;
        event->ignore();
    }
};

TEST(WindowKeys, EscapeLeavesAToolWindowAsItsWayOutDoes) {
    struct Case {
        QStringList captions;
        QString pressed; // empty: none, the window closes as by its close box
    };
    const Case cases[] = {
        {{"Print", "&Close"}, "&Close"},
        {{"&Close", "Cancel"}, "Cancel"}, // a wait's Cancel goes first
        {{"Submit", "Exit"}, "Exit"},
        {{"Add", "Remove"}, ""},
    };
    for (const Case& c : cases) {
        QWidget window;
        Sample w(&window, "frmSample", c.captions);
        press(w.box, Qt::Key_Escape);
        const QStringList expected = c.pressed.isEmpty() ? QStringList{} : QStringList{c.pressed};
        EXPECT_EQ(w.clicks, expected) << c.captions.join(',').toStdString();
        EXPECT_EQ(window.isVisible(), !c.pressed.isEmpty()) << c.captions.join(',').toStdString();
    }

    // Closing that asks first asks, and the window stays when told No.
    AskingWindow asking;
    Sample a(&asking, "frmAsking", {"Add"});
    press(a.box, Qt::Key_Escape);
    EXPECT_EQ(asking.asked, 1);
    EXPECT_TRUE(asking.isVisible());

    // The main window and windows that are not the console's keep their own ways.
    QWidget main;
    KeepOpenOnEscape(&main);
    Sample m(&main, "frmMain", {"E&xit"});
    press(m.box, Qt::Key_Escape);
    EXPECT_TRUE(m.clicks.isEmpty());
    EXPECT_TRUE(main.isVisible());
    QDialog other;
    Sample o(&other, "qt_other", {"Cancel"});
    press(o.box, Qt::Key_Escape);
    EXPECT_TRUE(o.clicks.isEmpty());
}

TEST(WindowKeys, EscapeThatAControlUsesLeavesTheWindowOpen) {
    QWidget window;
    Sample w(&window, "frmSample", {"Close"});
    auto* combo = new QComboBox(&window);
    combo->addItems({"A", "B"});
    auto* table = new QTableWidget(1, 1, &window);
    table->setItem(0, 0, new QTableWidgetItem("cell"));
    window.layout()->addWidget(combo);
    window.layout()->addWidget(table);

    combo->setFocus();
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    press(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    table->setFocus();
    table->editItem(table->item(0, 0));
    QPointer<QLineEdit> editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    press(editor, Qt::Key_Escape);
    EXPECT_TRUE(w.clicks.isEmpty());
    EXPECT_TRUE(window.isVisible());

    // With the editor gone the key is the window's again.
    EXPECT_TRUE(!editor || !editor->isVisible());
    press(table, Qt::Key_Escape);
    EXPECT_EQ(w.clicks, QStringList{"Close"});
}

TEST(WindowKeys, AltWithALetterNoControlTakesTypesNothing) {
    QWidget window;
    Sample w(&window, "frmSample", {});
    QTest::keyClicks(w.box, "ab");
    press(w.box, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(w.box->text(), "ab");
}
