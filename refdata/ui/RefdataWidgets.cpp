/*
 * Builds the labels, boxes, buttons and lists that the windows share, and places and selects rows
 * in their lists. Each new widget belongs to the parent it is given. InsertSorted counts on the
 * list being in order already, which holds when the rows have all gone in through it by the same
 * column.
 */
#include "qb/RefdataWidgets.h"

#include "qb/KeyTyping.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qb {

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* NewCaption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is auto-default, so Enter could press it; this one waits for its
    // own click or key.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A length of 0 or less leaves the box without a limit.
    if (maxLength > 0)
        HoldAtMost(box, maxLength);
    return box;
}

QTreeWidget* NewReportList(QWidget* parent, const QString& name, const QStringList& titles) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(titles);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay where they are inserted; a sorting view would override the places InsertSorted
    // picks.
    list->setSortingEnabled(false);
    list->header()->setStretchLastSection(true);
    return list;
}

QPushButton* NewColouredButton(QWidget* parent, const QString& name, const QString& caption,
                               const QColor& back) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QPalette colours = button->palette();
    // All three groups get the colour, so it stays when the window loses focus or the button is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Button, back);
    button->setPalette(colours);
    button->setAutoFillBackground(true);
    return button;
}

// Binary search for the first row whose text is greater, letter case ignored; equal texts go
// before the new one. With "Adam", "bob", "Carl" and a new "Bob", middle 1 is equal, so low
// becomes 2; middle 2 is greater, so high becomes 2, and the row goes in at 2.
void InsertSorted(QTreeWidget* list, QTreeWidgetItem* row, int column) {
    const QString text = row->text(column);
    int low = 0, high = list->topLevelItemCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (QString::compare(list->topLevelItem(middle)->text(column), text, Qt::CaseInsensitive) <=
            0)
            low = middle + 1;
        else
            high = middle;
    }
    list->insertTopLevelItem(low, row);
}

void SelectRow(QTreeWidget* list, QTreeWidgetItem* row) {
    list->clearSelection();
    list->setCurrentItem(row);
    row->setSelected(true);
    list->scrollToItem(row);
}

} // namespace qb
