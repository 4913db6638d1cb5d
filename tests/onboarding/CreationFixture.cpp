/*
 * Sets up the database, session and window for tests that create users, and works that window with
 * real mouse and key events. Tests reach the window through window(), which builds it on first
 * use, so data and stubs that its loading needs must be in place before. The helpers click and
 * type by the texts a user would see and return lists as plain strings to compare. Steps that
 * start background work wait for it to end before they return.
 */
#include "CreationFixture.h"

#include "qb/TraderSourceCombo.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace qb;

// The base class goes first, as everything after it uses db(). The lists are loaded last so that
// they hold the rows inserted here.
void CreationTest::SetUp() {
    CoreDbTest::SetUp();
    qbtest::TestSession().sWebDB =
        db().connectionString(); // a database that opens; the run tests give the web one
    qbtest::TestSession().sProductionDB = db().connectionString();
    qbtest::TestSession().sReplicationDB = db().connectionString();
    seedTwoAdministrators();
    db().exec(R"(
        insert into tblUser (TraderID, AccountCode, Firm, Name) values
            ('ALICE', 'NYC01', 'QBTR', 'Alice Smith'), ('ALI', 'NYC01', 'QBTR', 'Ali Hassan'),
            ('BOB', 'CHI01', 'VOZR', 'Bob Smith'), ('CAROL', 'CHI01', null, 'Carol Jones'),
            ('IVAN', 'DAL01', 'QBTR', 'Ivan Smith');
        insert into tblQBCategory (ID, CategoryDescription) values (1, 'Hotkeys'), (2, ' Alerts ');
        insert into tblQBCategoryKey values (1, 'HK\_%'), (2, 'Alert%');
    )");
    qbtest::LoadLists(qbtest::TestSession(),
                      {qbtest::List::Offices, qbtest::List::Traders, qbtest::List::MPIDs});
}

// Replaces a procedure with one that only returns `value`, after raising `warning` if one is
// given: "late" and 3 make the body `raise warning 'late'; return_value := 3;`. The drop names no
// arguments, so exactly one function of that name must exist. `parameters` may not be empty, since
// a comma follows it, and `warning` goes in as it stands, so it must hold no quote or percent
// sign.
void StubProcedure(qbtest::TestDatabase& on, const QString& procedure, const QString& parameters,
                   int value, const QString& warning) {
    on.exec(QStringLiteral("drop function %1").arg(procedure));
    on.exec(
        QStringLiteral("create function %1(%2, out return_value integer) "
                       "language plpgsql as $$ begin %3 return_value := %4; end $$")
            .arg(procedure, parameters,
                 warning.isEmpty() ? QString() : QStringLiteral("raise warning '%1';").arg(warning))
            .arg(value));
}

void CreationTest::TearDown() {
    // The window goes first, while the session and the database it was built on are still there.
    // The session is shared between tests, so its connection strings are cleared as well.
    window_.reset();
    qbtest::TestSession().sWebDB.clear();
    qbtest::TestSession().sProductionDB.clear();
    qbtest::TestSession().sReplicationDB.clear();
    CoreDbTest::TearDown();
}

frmCreateUser& CreationTest::window() {
    if (!window_) {
        window_ = std::make_unique<frmCreateUser>(qbtest::TestSession());
        window_->show();
        window_->activateWindow();
        // Keys and focus changes need an active window, and the lists fill in the background, so
        // both are waited for once, at creation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    return *window_;
}

// Call this before the click that opens the dialog: if the dialog blocks, code after the click
// runs too late to work it. It looks up to 2000 more times, 5 ms apart, so for at least ten
// seconds.
void CreationTest::whenDialog(std::function<void(diaTraderID&)> act) {
    // Looks again until the dialog is up (the click that opens it may come later).
    auto look = std::make_shared<std::function<void(int)>>();
    *look = [act, look](int tries) {
        if (auto* dialog = qobject_cast<diaTraderID*>(QApplication::activeModalWidget())) {
            act(*dialog);
            *look = nullptr;
            // The stored function holds a pointer to itself, and clearing it breaks that circle.
            // This also destroys the captures of the running lambda, so nothing may be used after
            // it but the return.
            return;
        }
        if (tries == 0) {
            ADD_FAILURE() << "no dialog";
            *look = nullptr;
            return;
        }
        QTimer::singleShot(5, [look, tries] {
            if (*look)
                (*look)(tries - 1);
        });
    };
    QTimer::singleShot(0, [look] { (*look)(2000); });
}

void CreationTest::addId(const IdData& data) {
    // Builds the window and lets it finish loading before the search for the dialog starts.
    window();
    whenDialog([data](diaTraderID& d) {
        QTest::keyClicks(d.txtID, data.id);
        QTest::keyClicks(d.txtTraderName, data.name);
        QTest::keyClicks(d.txtPrimaryEmail, data.email);
        QTest::keyClicks(d.txtSWAccount, data.account);
        QTest::keyClicks(d.txtFuturesAccount, data.futures);
        QTest::keyClicks(d.txtNyseVan, data.nyseVan);
        // An empty firm leaves the box at the choice the dialog opened with. The class has no such
        // exception and must name an entry, as findText() gives -1 for an unknown text and that
        // clears the choice.
        if (!data.firm.isEmpty())
            d.cboFirm->setCurrentIndex(d.cboFirm->findText(data.firm));
        d.cboClass->setCurrentIndex(d.cboClass->findText(data.classification));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(window().cmdAddUserID, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// One string for each row, with the columns joined by '|'; an empty column leaves two bars side by
// side.
QStringList CreationTest::rowsOfList() {
    QStringList out;
    QTreeWidget* list = window().lvNewUsers;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList columns;
        for (int c = 0; c < frmCreateUser::kColumnCount; ++c)
            columns << list->topLevelItem(i)->text(c);
        out << columns.join('|');
    }
    return out;
}

// Does not scroll, so the row must exist and already be in view.
void CreationTest::clickRow(int row) {
    QTreeWidget* list = window().lvNewUsers;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(row)).center());
}

void CreationTest::pickSource(QWidget* box, const QString& id) {
    auto* combo = qobject_cast<TraderSourceCombo*>(box);
    ASSERT_NE(combo, nullptr);
    const int entry = combo->findExact(id);
    ASSERT_GE(entry, 0) << id.toStdString();
    QListView* list = combo->list();
    const QModelIndex index = list->model()->index(entry, 0);
    // Scrolls first, because the rectangle used for the click is measured in the visible part of
    // the list.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

void CreationTest::clickTrader(const QString& id) {
    QListView* list = window().lstTraders;
    // Matches the whole text from the first row on, so 'ALI' does not find 'ALICE'.
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, id, 1, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << id.toStdString();
    list->scrollTo(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(found.first()).center());
}

void CreationTest::clickCategory(const QString& description, bool onCheckBox) {
    QListWidget* list = window().lstQBKeysCategories;
    const QList<QListWidgetItem*> found = list->findItems(description, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << description.toStdString();
    const QRect place = list->visualItemRect(found.first());
    // The check box sits at the start of the row.
    const QPoint at =
        onCheckBox ? QPoint(place.left() + place.height() / 2, place.center().y()) : place.center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Each entry reads as description=index, in the order entries() gives them.
QStringList CreationTest::sources() {
    QStringList out;
    for (const auto& [description, index] : window().dictCategorySource.entries())
        out << description + "=" + QString::number(index);
    return out;
}

void CreationTest::typeAndLeave(QWidget* box, const QString& typed) {
    auto* combo = qobject_cast<TraderSourceCombo*>(box);
    ASSERT_NE(combo, nullptr);
    combo->edit()->setFocus(Qt::MouseFocusReason);
    combo->edit()->selectAll();
    // Typing an empty text sends no keys and would leave the old one selected but in place, so
    // Delete removes it.
    if (typed.isEmpty())
        QTest::keyClick(combo->edit(), Qt::Key_Delete);
    else
        QTest::keyClicks(combo->edit(), typed);
    // Moving the focus to another box is what makes the combo see that it was left.
    window().txtPassword->setFocus(Qt::TabFocusReason);
}

QString CreationTest::log() {
    return window().txtActivityLog->toPlainText();
}
