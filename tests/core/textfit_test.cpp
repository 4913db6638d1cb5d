// Sizes that follow the fonts, and text colours that read on their fills.
#include "qb/Colours.h"
#include "qb/TextFit.h"
#include "qbtest/WindowFit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qb;

TEST(TextColourOn, BlackOrWhiteByTheFillsLuminance) {
    struct Case {
        QColor fill;
        QColor text;
    };
    // By the WCAG formula (0, 128, 0) has a luminance of about 0.154: white on it gives 1.05 /
    // 0.204 = 5.1 and black 0.204 / 0.05 = 4.1, so white wins. (128, 128, 255) has about 0.27,
    // where black gives 6.4 and white 3.3.
    const Case cases[] = {
        {QColor(0, 0, 255), Qt::white},     {QColor(31, 73, 125), Qt::white},
        {QColor(90, 90, 90), Qt::white},    {QColor(200, 0, 0), Qt::white},
        {QColor(255, 165, 0), Qt::black},   {QColor(255, 255, 128), Qt::black},
        {QColor(192, 192, 192), Qt::black}, {QColor(0, 128, 0), Qt::white},
        {QColor(128, 128, 255), Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill.name().toStdString());
        EXPECT_EQ(TextColourOn(c.fill), c.text);
        // The contrasts of black and of white with one fill multiply to 21, so the better one is
        // at least the root of 21, about 4.58, and 4.5 can be met on every fill.
        EXPECT_GE(ContrastRatio(TextColourOn(c.fill), c.fill), 4.5);
    }
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
}

TEST(TextFit, ShortFieldBoxesShowTheirWholeLengthAndLongerOnesKeepTheirs) {
    QWidget window;
    window.setObjectName("window");
    auto* rows = new QVBoxLayout(&window);
    QLineEdit* boxes[3];
    const int limits[3] = {4, 20, 40};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new QLineEdit(&window);
        boxes[i]->setObjectName(QStringLiteral("box%1").arg(limits[i]));
        boxes[i]->setMaxLength(limits[i]);
        // Too narrow even for four characters, so the check passes only if FitShortBoxes sets new
        // widths over the fixed ones.
        boxes[i]->setFixedWidth(20);
        rows->addWidget(boxes[i], 0, Qt::AlignLeft);
    }
    FitShortBoxes(&window);
    window.show();
    EXPECT_TRUE(qbtest::FitProblems(&window).isEmpty())
        << qbtest::FitProblems(&window).join('\n').toStdString();
    EXPECT_GT(boxes[1]->width(), boxes[0]->width());
    // At a limit of 40 the box is left as it was.
    EXPECT_EQ(boxes[2]->width(), 20);
}

TEST(TextFit, AComboBoxShowsItsWidestEntry) {
    QWidget window;
    window.setObjectName("window");
    auto* combo = new QComboBox(&window);
    combo->setObjectName("combo");
    combo->addItems({"N", "Non-Billable", "Add"});
    // The current entry is the short "N", so the fit has to measure all entries, not just the one
    // shown.
    combo->setFixedWidth(30);
    FitToEntries(combo);
    (new QVBoxLayout(&window))->addWidget(combo, 0, Qt::AlignLeft);
    window.show();
    EXPECT_TRUE(qbtest::FitProblems(&window).isEmpty())
        << qbtest::FitProblems(&window).join('\n').toStdString();
}

TEST(TextFit, ColumnsWidenToCaptionsAndTextsNeverNarrowAndStayResizable) {
    QTreeWidget list;
    list.setObjectName("list");
    list.setHeaderLabels({"Key", "A long caption", "Note"});
    new QTreeWidgetItem(&list, {"Secondary Email", "x", "y"});
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 30);
    list.setColumnWidth(2, 200);
    // A stretched last section would be resized to fill the view, and the 200 pixels given to
    // column 2 would not hold.
    list.header()->setStretchLastSection(false);
    FitColumnsToContents(&list);
    const QFontMetrics metrics(list.font());
    // In column 0 the row's text is the widest, in column 1 the caption, so both must be measured.
    EXPECT_GT(list.columnWidth(0), metrics.horizontalAdvance("Secondary Email"));
    EXPECT_GT(list.columnWidth(1), metrics.horizontalAdvance("A long caption"));
    EXPECT_EQ(list.columnWidth(2), 200);
    // A header mode that sizes to contents would also give the widths but would stop the user from
    // dragging them.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list.header()->sectionResizeMode(c), QHeaderView::Interactive);
}

TEST(TextFit, AWindowsSizeStaysOnItsScreen) {
    QWidget window;
    const QSize room = window.screen()->availableGeometry().size();
    const QSize fitted = SizeOnScreen(&window, QSize(4000, 300));
    // Width and height are limited separately: on a screen 1280 wide the width lands between 1241
    // and 1279 while the height stays 300.
    EXPECT_LT(fitted.width(), room.width());
    EXPECT_GT(fitted.width(), room.width() - 40);
    EXPECT_EQ(fitted.height(), 300);
    EXPECT_EQ(SizeOnScreen(&window, QSize(640, 480)), QSize(640, 480));
}
