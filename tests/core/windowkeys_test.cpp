// Escape and Enter in the console's windows, and Alt with a letter that no
// control takes, as one rule for every window.
#include "qb/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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
                             [this, button] { clicks.append(button->text()); });
            buttons.append(button);
        }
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
    InstallWindowKeys();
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

TEST(WindowKeys, AWindowClosesByEscapeOnlyThroughItsCancelButton) {
    InstallWindowKeys();
    QWidget window;
    Sample w(&window, "frmSample", {"Close"});
    press(w.box, Qt::Key_Escape);
    EXPECT_TRUE(w.clicks.isEmpty());
    w.buttons[0]->setText("Cancel");
    press(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.clicks, QStringList{"Cancel"});

    // Windows that are not the console's keep their own ways.
    QDialog other;
    Sample o(&other, "qt_other", {"Cancel"});
    press(o.box, Qt::Key_Escape);
    EXPECT_TRUE(o.clicks.isEmpty());
}

TEST(WindowKeys, AltWithALetterNoControlTakesTypesNothing) {
    InstallWindowKeys();
    QWidget window;
    Sample w(&window, "frmSample", {});
    QTest::keyClicks(w.box, "ab");
    press(w.box, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(w.box->text(), "ab");
}
