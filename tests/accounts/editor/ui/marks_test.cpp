// The dirty marks on a frame laid out like the editor's sections.
#include "qb/Marks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// Checks how marks are read and cleared on a small frame built here from plain Qt widgets, without
// the editor or a database. Everything in the frame starts out marked, so whatever still reads "1"
// after a call was left alone by it. The tests contrast two ways of clearing: ResetFrameTags stops
// at nested frames and rows, while ClearSavedMarks goes all the way down.
template <typename T> T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The order of the members matters: each widget is created with a parent declared above it. The
// frame is held by value and deletes the widgets inside it when it is destroyed.
struct Section {
    QGroupBox frame;
    QLineEdit* box = named<QLineEdit>(&frame, "txtBox");
    QComboBox* combo = named<QComboBox>(&frame, "cmbCombo");
    QTreeWidget* list = named<QTreeWidget>(&frame, "lvList");
    QGroupBox* inner = named<QGroupBox>(&frame, "Frame4");
    QLineEdit* innerBox = named<QLineEdit>(inner, "txtInner");
    QTreeWidgetItem* row = new QTreeWidgetItem(list, {"r"});

    Section() {
        frame.setObjectName("fraSection");
        for (QObject* o :
             std::initializer_list<QObject*>{&frame, box, combo, list, inner, innerBox})
            marks::SetTag(o, "1");
        marks::SetRowTag(row, 1);
    }
};

} // namespace

TEST(Marks, ReadAsNumber) {
    QObject o;
    // An object that was never tagged counts as unmarked.
    EXPECT_FALSE(marks::IsMarked(&o));
    for (const char* yes : {"1", " 1", "1.0"}) {
        marks::SetTag(&o, yes);
        EXPECT_TRUE(marks::IsMarked(&o)) << yes;
    }
    // "2" is a number too, but only the value one is a mark; empty or unreadable text is none.
    for (const char* no : {"0", "", "2", "x"}) {
        marks::SetTag(&o, no);
        EXPECT_FALSE(marks::IsMarked(&o)) << no;
    }
    EXPECT_FALSE(marks::IsMarked(nullptr));
}

TEST(Marks, ResetFrameTagsLeavesNestedFramesAndRows) {
    Section s;
    marks::ResetFrameTags(&s.frame);
    EXPECT_EQ(marks::Tag(&s.frame), "0");
    EXPECT_EQ(marks::Tag(s.box), "0");
    EXPECT_EQ(marks::Tag(s.combo), "0");
    EXPECT_EQ(marks::Tag(s.list), "0");
    EXPECT_EQ(marks::Tag(s.inner), "0"); // the inner frame is a control of the section
    EXPECT_EQ(marks::Tag(s.innerBox), "1");
    EXPECT_EQ(marks::RowTag(s.row), 1);
}

TEST(Marks, ClearSavedMarksClearsEverythingInside) {
    Section s;
    marks::ClearSavedMarks(&s.frame);
    for (QObject* o :
         std::initializer_list<QObject*>{&s.frame, s.box, s.combo, s.list, s.inner, s.innerBox})
        EXPECT_EQ(marks::Tag(o), "0") << o->objectName().toStdString();
    EXPECT_EQ(marks::RowTag(s.row), 0);
}

TEST(Marks, ClearSavedMarksOfAModelList) {
    // Here the row marks sit in the model, under a role of the first column, and not in tree
    // items.
    QStandardItemModel model(2, 1);
    for (int r = 0; r < 2; ++r)
        model.setData(model.index(r, 0), 1, marks::kRowTagRole);
    QTableView view;
    view.setObjectName("lstCommRate");
    view.setModel(&model);
    marks::SetTag(&view, "1");
    // The list itself is passed, not a frame around it, and both its own tag and its rows' marks
    // are cleared.
    marks::ClearSavedMarks(&view);
    EXPECT_EQ(marks::Tag(&view), "0");
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(model.data(model.index(r, 0), marks::kRowTagRole).toInt(), 0);
}
