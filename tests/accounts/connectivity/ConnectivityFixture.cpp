/*
 * Prepares stored settings for two traders and drives the editor's connectivity sections through
 * simulated mouse and keyboard input. A test can load a trader and open a section with show,
 * change widgets through the click and typing helpers, save with updateThen and read the result
 * back from the database with stored. The input helpers wait for pending operations after their
 * events, so a caller sees the settled state. List rows are found by the text of their first
 * column.
 */
#include "ConnectivityFixture.h"

#include "qbtest/Operations.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

void ConnectivityTest::SetUp() {
    EditorTest::SetUp();
    // The base set-up runs first, as these inserts go through db(). The two traders have mostly
    // different keys and opposite values for UserRightsInet, so a setting carried over from one to
    // the other would show.
    db().exec(R"(
        insert into Configuration (UserID, UserKey, UserValue) values
            ('ALICE', 'UserRightsInet', '1'),
            ('ALICE', 'UserRightsArca', '0'),
            ('ALICE', 'UserRightsLevel2', ' '),
            ('ALICE', 'UserRightsCharts', '2'),
            ('ALICE', 'UserRightsFutures', '2'),
            ('ALICE', 'Level1Count', '250'),
            ('ALICE', 'MaxLimitLevel2s', '10'),
            ('ALICE', 'GrayBoxL2LimitAbs', '5000'),
            ('ALICE', 'MarketPerm', 'ARCA/ECN:ARCA/OPTIONS'),
            ('BOB', 'AlertsLimit', '77'),
            ('BOB', 'Level2Count', '9'),
            ('BOB', 'UserRightsInet', '0');
        insert into tblAllowRemote (TraderID, AllowRemote) values ('ALICE', 0), ('BOB', -1);
        insert into tblTraderMarketClass (TraderID, ClassType) values ('ALICE', 'Pro Internal');
        insert into tblRUXAUserConfig (BrokerId, Executor, QuoteServer, MaxShares, ExempShorts,
                                       BuyingPowerOverride, UserRightsRUXA) values
            ('ALICE', '127.0.0.1:11150', 'quotes:7000:x', '5000', '0', '1', 3);
    )");
}

// The section must already exist in the editor, because the pointer is dereferenced directly; the
// same holds for markets() and ruxa().
fraConfiguration& ConnectivityTest::config() {
    return *editor().sectionOf<fraConfiguration>();
}

fraMarkets& ConnectivityTest::markets() {
    return *editor().sectionOf<fraMarkets>();
}

fraRUXA& ConnectivityTest::ruxa() {
    return *editor().sectionOf<fraRUXA>();
}

// The trader is loaded first, so that the section opened by the node shows that trader's data.
void ConnectivityTest::show(const QString& trader, int frameId) {
    loadTrader(trader);
    clickNode(frameId);
}

// Returns the first row whose text matches exactly, case included. Without a match it records a
// failure and returns null, so callers must check before they use the item.
QTreeWidgetItem* ConnectivityTest::row(QTreeWidget* list, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
}

// Only fully checked rows count, in list order; a partly checked one is left out.
QStringList ConnectivityTest::checked(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << list->topLevelItem(i)->text(0);
    return out;
}

void ConnectivityTest::clickCheck(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = row(list, text);
    ASSERT_NE(item, nullptr);
    // The row has to be in view first, or the rectangle taken next would lie outside the viewport
    // and the click would miss it.
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    // Half the indicator's width plus 4 pixels aims at the check box: with a 16 pixel indicator
    // the click lands 12 pixels in. The centre of the row would hit the text instead.
    const int indent = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + indent, rect.center().y()));
    qbtest::WaitForOperations();
}

void ConnectivityTest::clickRow(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = row(list, text);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
    qbtest::WaitForOperations();
}

void ConnectivityTest::doubleClickRow(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = row(list, text);
    ASSERT_NE(item, nullptr);
    // This helper does not scroll, so the row must already be in view.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    qbtest::WaitForOperations();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    qbtest::WaitForOperations();
}

// The text is removed and typed by key events, so the box reacts as it does to a user. An empty
// text just clears it.
void ConnectivityTest::retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    qbtest::WaitForOperations();
    QTest::keyClicks(box, text);
    qbtest::WaitForOperations();
}

// Aims 6 pixels in from the left, at the indicator. The middle of a wide box may lie past its
// label, where a click does not toggle it.
void ConnectivityTest::tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    qbtest::WaitForOperations();
}

QString ConnectivityTest::stored(const QString& trader, const QString& key) {
    return scalar("select UserValue from Configuration where UserID = ? and UserKey = ?",
                  {trader, key});
}

// Also false while the dictionary itself has not been created, so it can be asked early.
bool ConnectivityTest::loaded(const char* sectionKey) {
    return editor().dictLoadedSections &&
           editor().dictLoadedSections->Exists(QString::fromLatin1(sectionKey));
}

// The answers are queued before the click, in the order the boxes open: Yes to the save question,
// then one per entry. An empty entry accepts its box with OK whatever it says; other entries name
// the text expected.
void ConnectivityTest::updateThen(const QStringList& texts) {
    dialogs.answer(vbYes);
    for (const QString& text : texts)
        if (text.isEmpty())
            dialogs.answer(vbOK);
        else
            dialogs.expect(text);
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
}
