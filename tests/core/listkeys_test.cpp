// Lists and the keyboard as one rule for every list of the console: Ctrl+C and
// the right-click Copy, Tab leaving a list; and Tab in reading order.
#include "qb/ListCopy.h"
#include "qb/TabOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// Shown as a window the factory made: its reading order given.
void showActive(QWidget& window) {
    GiveReadingTabOrder(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A window with a look-up box, a table of three rows and a Close button.
struct ListWindow {
    ListWindow() {
        window.setObjectName(QStringLiteral("frmListSample"));
        auto* rows = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        table = new QTableWidget(3, 3, &window);
        table->setHorizontalHeaderLabels({"Trader", "Symbol", "Shares"});
        const char* cells[3][3] = {
            {"ALICE", "MSFT", "100"}, {"BOB", "AAPL", "2,500"}, {"CAROL", "IBM", "7"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        GiveListCopy(table); // as the window factory gives a window's lists
        close = new QPushButton(QStringLiteral("&Close"), &window);
        rows->addWidget(box);
        rows->addWidget(table);
        rows->addWidget(close);
        showActive(window);
        table->setFocus();
    }
    QWidget window;
    QLineEdit* box;
    QTableWidget* table;
    QPushButton* close;
};

// Right-clicks the list as the mouse does (through its window) and picks
// Copy in the menu that opens; false when no menu with Copy opened.
bool copyByMenu(QAbstractItemView* list) {
    bool found = false;
    QTimer::singleShot(0, [&found] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-copy") && action->isEnabled()) {
                found = true;
                action->trigger();
            }
        menu->close();
    });
    QWidget* window = list->window();
    const QPoint where = list->viewport()->mapTo(window, QPoint(5, 5));
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, where);
    return found;
}

QString clipboardAfter(const std::function<void()>& copy) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    copy();
    return QApplication::clipboard()->text();
}

} // namespace

TEST(ListCopy, CtrlCAndTheMenuCopyTheChosenRowsAsShownWithAHeadingLine) {
    ListWindow w;
    // Shown as the administrator arranged it: sorted by symbol, Shares moved
    // first, Trader hidden.
    w.table->setSortingEnabled(true);
    w.table->sortByColumn(1, Qt::AscendingOrder);
    w.table->horizontalHeader()->moveSection(2, 0);
    w.table->setColumnHidden(0, true);

    const QString all = "Shares\tSymbol\r\n2,500\tAAPL\r\n7\tIBM\r\n100\tMSFT\r\n";
    EXPECT_EQ(clipboardAfter([&] { QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier); }),
              all); // nothing selected: every row
    // The right-click chooses the row under it, as a click does.
    EXPECT_EQ(clipboardAfter([&] { EXPECT_TRUE(copyByMenu(w.table)); }),
              "Shares\tSymbol\r\n2,500\tAAPL\r\n");

    w.table->clearSelection();
    w.table->selectRow(2); // MSFT
    w.table->selectionModel()->select(w.table->model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString chosen = "Shares\tSymbol\r\n2,500\tAAPL\r\n100\tMSFT\r\n";
    EXPECT_EQ(clipboardAfter([&] { QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier); }),
              chosen);
    EXPECT_EQ(clipboardAfter([&] { EXPECT_TRUE(copyByMenu(w.table)); }),
              chosen); // on a chosen row, the choice stays
}

TEST(ListCopy, ATreeGivesItsExpandedRowsAndNoHeadingWhereItShowsNone) {
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setHeaderLabels({"Key", "Value"});
    auto* open = new QTreeWidgetItem(&tree, {"Account", "ALICE"});
    new QTreeWidgetItem(open, {"Buying Power", "250,000"});
    auto* shut = new QTreeWidgetItem(&tree, {"Limits", ""});
    new QTreeWidgetItem(shut, {"Max Quantity", "10"});
    open->setExpanded(true);
    EXPECT_EQ(ListCopyText(tree), "Key\tValue\r\nAccount\tALICE\r\nBuying Power\t250,000\r\n"
                                  "Limits\t\r\n");
    tree.setHeaderHidden(true);
    tree.setCurrentItem(shut);
    EXPECT_EQ(ListCopyText(tree), "Limits\t\r\n");
}

TEST(ListCopy, AListWithACopyButtonPressesItAndAListsOwnCopyStays) {
    ListWindow w;
    int presses = 0;
    auto* copy = new QPushButton(QStringLiteral("Copy &Data"), &w.window);
    QObject::connect(copy, &QPushButton::clicked, [&] {
        ++presses;
        QApplication::clipboard()->setText(QStringLiteral("the window's own text"));
    });
    SetListCopyButton(w.table, copy);
    EXPECT_EQ(clipboardAfter([&] { QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier); }),
              "the window's own text");
    EXPECT_EQ(clipboardAfter([&] { EXPECT_TRUE(copyByMenu(w.table)); }), "the window's own text");
    EXPECT_EQ(presses, 2);

    copy->setEnabled(false); // held: a load runs
    EXPECT_EQ(clipboardAfter([&] { QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier); }),
              "before");
    EXPECT_FALSE(copyByMenu(w.table));
    EXPECT_EQ(presses, 2);

    // A list that copies for itself on Ctrl+C: its menu's Copy is that too.
    class OwnCopy : public QObject {
    public:
        int copies = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
                ++copies;
            return false;
        }
    } own;
    w.table->installEventFilter(&own);
    LeaveCopyToList(w.table);
    QTest::keyClick(w.table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(copyByMenu(w.table));
    EXPECT_EQ(own.copies, 2);
    EXPECT_EQ(presses, 2);
}

TEST(ListCopy, TabAndCtrlTabLeaveTheListBothWays) {
    ListWindow w;
    w.table->setCurrentCell(0, 0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* reached;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, w.close},
        {Qt::Key_Backtab, Qt::ShiftModifier, w.box},
        {Qt::Key_Tab, Qt::ControlModifier, w.close},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, w.box},
    };
    for (const Case& c : cases) {
        w.table->setFocus();
        QTest::keyClick(w.table, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.reached) << c.key << " " << c.modifiers;
        EXPECT_EQ(w.table->currentIndex(), w.table->model()->index(0, 0)); // not moved inside
    }
}

namespace {

// The widgets Tab reaches from `start`, until it comes back.
QList<QWidget*> tabChain(QWidget* start, int most = 60) {
    start->setFocus();
    QList<QWidget*> chain{start};
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == start)
            return chain;
        chain.append(now);
    }
    return chain;
}

QStringList names(const QList<QWidget*>& widgets) {
    QStringList list;
    for (const QWidget* widget : widgets)
        list.append(widget->objectName());
    return list;
}

template <class T> T* named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Made in a scrambled order, laid out as an editor is: a look-up row with
// buttons, a tree beside a section with fields in two columns and buttons of
// its own, buttons at the bottom.
TEST(ReadingTabOrder, LookUpTreeTheSectionsFieldsAndButtonsThenTheWindowsButtons) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmSample"));
    auto* section = new QGroupBox(QStringLiteral("Account"), &window);
    auto* setAll = named<QPushButton>(section, "cmdSetAll");
    auto* firm = named<QLineEdit>(section, "txtFirm");
    auto* notes = named<QLineEdit>(section, "txtNotes");
    auto* name = named<QLineEdit>(section, "txtName");
    auto* level = named<QLineEdit>(section, "txtLevel");
    auto* sub = named<QCheckBox>(section, "chkSub");
    auto* grid = new QGridLayout(section);
    grid->addWidget(name, 0, 0);
    grid->addWidget(level, 0, 1);
    grid->addWidget(firm, 1, 0);
    grid->addWidget(sub, 1, 1);
    grid->addWidget(notes, 2, 0, 1, 2);
    grid->addWidget(setAll, 3, 1);
    auto* close = named<QPushButton>(&window, "cmdExit");
    auto* logoff = named<QPushButton>(&window, "cmdLogoff");
    auto* tree = named<QTreeWidget>(&window, "treeUserSettings");
    auto* user = named<QLineEdit>(&window, "txtUser");
    auto* update = named<QPushButton>(&window, "cmdUpdate");
    auto* rows = new QVBoxLayout(&window);
    auto* top = new QHBoxLayout;
    top->addWidget(user);
    top->addStretch();
    top->addWidget(logoff);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tree);
    middle->addWidget(section, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(update);
    bottom->addWidget(close);
    rows->addLayout(top);
    rows->addLayout(middle, 1);
    rows->addLayout(bottom);
    window.resize(600, 400);
    showActive(window);

    const QStringList expected{"txtUser",   "treeUserSettings", "txtName",  "txtLevel",
                               "txtFirm",   "chkSub",           "txtNotes", "cmdSetAll",
                               "cmdLogoff", "cmdUpdate",        "cmdExit"};
    EXPECT_EQ(names(ReadingOrder(&window)), expected);
    EXPECT_EQ(names(tabChain(user)), expected);

    // A section added and shown later takes its place when it shows.
    auto* other = new QGroupBox(QStringLiteral("Limits"), &window);
    auto* shares = named<QLineEdit>(other, "txtShares");
    (new QVBoxLayout(other))->addWidget(shares);
    GiveReadingTabOrder(*other); // as the factory gives a part it adds
    section->hide();
    middle->addWidget(other, 1);
    other->show();
    QTest::qWait(0);
    EXPECT_EQ(names(tabChain(user)), (QStringList{"txtUser", "treeUserSettings", "txtShares",
                                                  "cmdLogoff", "cmdUpdate", "cmdExit"}));
}

// Fields in columns beside a group as tall as they are: each column is read
// whole before the one to its right; the group after them.
TEST(ReadingTabOrder, ColumnsBesideAGroupAreReadOneAfterTheOther) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmColumns"));
    auto* rows = new QVBoxLayout(&window);
    auto* criteria = new QHBoxLayout;
    for (const char* column : {"trader symbol quantity", "parent firm"}) {
        auto* boxes = new QVBoxLayout;
        for (const QString& name : QString::fromLatin1(column).split(' '))
            boxes->addWidget(named<QLineEdit>(&window, name.toLatin1().constData()));
        boxes->addStretch();
        criteria->addLayout(boxes);
    }
    auto* find = new QGroupBox(QStringLiteral("Find"), &window);
    auto* findRows = new QVBoxLayout(find);
    findRows->addWidget(named<QLineEdit>(find, "text"));
    findRows->addWidget(named<QCheckBox>(find, "whole"));
    criteria->addWidget(find);
    rows->addLayout(criteria);
    rows->addWidget(named<QTreeWidget>(&window, "detail"), 1);
    rows->addWidget(named<QPushButton>(&window, "close"));
    window.resize(600, 400);
    showActive(window);
    EXPECT_EQ(names(tabChain(window.findChild<QWidget*>("trader"))),
              (QStringList{"trader", "symbol", "quantity", "parent", "firm", "text", "whole",
                           "detail", "close"}));
}

// Fields made bottom first on a page not shown when the window shows: turned
// to, the page is gone through top to bottom.
TEST(ReadingTabOrder, APageTurnedToLaterTakesItsPlace) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmPages"));
    auto* pages = new QTabWidget(&window);
    pages->addTab(named<QLineEdit>(nullptr, "first"), QStringLiteral("One"));
    auto* page = new QWidget;
    auto* lower = named<QLineEdit>(page, "lower");
    auto* upper = named<QLineEdit>(page, "upper");
    auto* fields = new QVBoxLayout(page);
    fields->addWidget(upper);
    fields->addWidget(lower);
    pages->addTab(page, QStringLiteral("Two"));
    (new QVBoxLayout(&window))->addWidget(pages);
    auto* close = named<QPushButton>(&window, "close");
    window.layout()->addWidget(close);
    showActive(window);
    pages->setCurrentIndex(1);
    EXPECT_EQ(names(tabChain(upper)).mid(0, 3), (QStringList{"upper", "lower", "close"}));
}

TEST(ReadingTabOrder, AWindowThatLaysItsOwnChainKeepsIt) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmOwnOrder"));
    auto* rows = new QVBoxLayout(&window);
    auto* first = named<QLineEdit>(&window, "first");
    auto* second = named<QLineEdit>(&window, "second");
    auto* third = named<QLineEdit>(&window, "third");
    for (QWidget* box : {first, second, third})
        rows->addWidget(box);
    KeepOwnTabOrder(&window);
    QWidget::setTabOrder(first, third);
    QWidget::setTabOrder(third, second);
    showActive(window);
    EXPECT_EQ(names(tabChain(first)), (QStringList{"first", "third", "second"}));
}
