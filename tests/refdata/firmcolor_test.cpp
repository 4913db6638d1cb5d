/*
 * Checks a dialog that edits one colour for each firm as red, green and blue numbers. A test picks
 * a firm, types components and presses OK or Cancel, then reads the dialog's colour members, which
 * live as long as the dialog object and so survive hiding and showing it. A colour is a single
 * number with red in the lowest byte: 255 + 128 * 256 = 33023.
 */
#include "RefdataFixture.h"
#include "qb/frmFirmColor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace qb;

namespace {

class FirmColorTest : public RefdataTest {
protected:
    frmFirmColor* dialog() {
        auto* window = open<frmFirmColor>();
        return window;
    }
    static QStringList shown(frmFirmColor* d) {
        return {d->txtRed->text(), d->txtGreen->text(), d->txtBlue->text()};
    }
    // Types key by key so the box reacts as it does to a user; the Delete first empties it,
    // leaving nothing for the new text to join.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Home goes to the first entry, so the index counts from there whatever firm was chosen
    // before.
    static void chooseFirm(frmFirmColor* d, int index) {
        d->cmbFirm->setFocus();
        QTest::keyClick(d->cmbFirm, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(d->cmbFirm, Qt::Key_Down);
    }
};

} // namespace

TEST_F(FirmColorTest, OpensOnOstrevaneWithOkDisabledUntilABoxIsTyped) {
    frmFirmColor* d = dialog();
    EXPECT_EQ(d->cmbFirm->currentText(), "Ostrevane");
    EXPECT_EQ(shown(d), QStringList({"0", "0", "0"}));
    EXPECT_FALSE(d->cmdOK->isEnabled());

    // Set directly, so choosing the firm has to split it into 255, 128 and 0. Filling the boxes
    // this way must not enable OK.
    d->colorVevirozur = 33023;
    chooseFirm(d, 1);
    EXPECT_EQ(shown(d), QStringList({"255", "128", "0"}));
    EXPECT_FALSE(d->cmdOK->isEnabled());
    type(d->txtBlue, "7");
    EXPECT_TRUE(d->cmdOK->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(FirmColorTest, ATextThatIsNoNumberIsToldAndKeptAsTyped) {
    frmFirmColor* d = dialog();
    d->txtRed->setFocus();
    d->txtRed->selectAll();
    QTest::keyClicks(d->txtRed, "12");
    dialogs.expect("Only numeric data allowed.");
    QTest::keyClicks(d->txtRed, "a");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    EXPECT_EQ(d->txtRed->text(), "12a");
    EXPECT_TRUE(d->cmdOK->isEnabled());
}

TEST_F(FirmColorTest, OkStoresTheChosenFirmsColourWhichOutlivesTheDialogShown) {
    frmFirmColor* d = dialog();
    chooseFirm(d, 2);
    type(d->txtRed, "255");
    type(d->txtGreen, "128");
    type(d->txtBlue, "0");
    click(d->cmdOK);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->colorTraining, 33023);
    EXPECT_EQ(d->colorOstrevane, 0);

    // Shown again (the same object): Ostrevane first, OK disabled, Training kept.
    d->show();
    EXPECT_EQ(d->cmbFirm->currentText(), "Ostrevane");
    EXPECT_FALSE(d->cmdOK->isEnabled());
    type(d->txtRed, "300"); // counts as 255
    click(d->cmdOK);
    EXPECT_EQ(d->colorOstrevane, 255);
    d->show();
    type(d->txtGreen, "9");
    click(d->cmdCancel);
    EXPECT_EQ(d->colorOstrevane, 255);
    d->show();
    chooseFirm(d, 2);
    EXPECT_EQ(shown(d), QStringList({"255", "128", "0"}));
}

TEST_F(FirmColorTest, OkRefusesEmptyBrokenAndNegativeComponents) {
    frmFirmColor* d = dialog();
    for (const char* text : {"", "12a", "12.5", "-1"}) {
        type(d->txtGreen, "1");
        // Emptied first so that setText is a change each time. Of the four texts only "12a" raises
        // a box at this point; the others are refused at OK.
        d->txtRed->clear();
        if (QString(text) == "12a")
            dialogs.expect("Only numeric data allowed."); // told as it is typed
        d->txtRed->setText(text);
        // Drops what the typing recorded, leaving only the box from OK.
        dialogs.clearRecords();
        dialogs.expect("Only numeric data allowed.");
        click(d->cmdOK);
        EXPECT_TRUE(d->isVisible()) << text;
        EXPECT_EQ(d->colorOstrevane, 0) << text;
    }
}
