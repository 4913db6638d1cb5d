/*
 * Keeps the marks that tell which parts of the editor have unsaved edits. A control's mark is text
 * in a dynamic property, a row's mark is a number under its own role in column 0, and "0" or 0
 * means unmarked. The ordered save asks IsMarked which sections to save, and Update stays enabled
 * while marks remain. ResetFrameTags clears one frame without its rows, while ClearSavedMarks goes
 * through everything below the holder, rows included.
 */
#include "qb/Marks.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QTreeWidget>
#include <QVariant>

namespace qb::marks {

namespace {

// Named controls only: the internal parts of Qt's widgets carry no marks.
bool isControl(const QWidget* widget) {
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Only top-level rows are reset, in a tree widget as in any other model; child rows keep their
// marks.
void clearRows(QAbstractItemView* list) {
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            SetRowTag(tree->topLevelItem(i), 0);
        return;
    }
    QAbstractItemModel* model = list->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), 0, kRowTagRole);
}

} // namespace

QString Tag(const QObject* control) {
    return control ? control->property(kTagProperty).toString() : QString();
}

void SetTag(QObject* control, const QString& value) {
    if (control)
        control->setProperty(kTagProperty, value);
}

// Compares as a number, so "1", " 1 " and "1.0" are marked, while "0", "2", other text and a
// property never set are not.
bool IsMarked(const QObject* control) {
    bool ok = false;
    const double value = Tag(control).trimmed().toDouble(&ok);
    return ok && value == 1;
}

int RowTag(const QTreeWidgetItem* row) {
    return row ? row->data(0, kRowTagRole).toInt() : 0;
}

void SetRowTag(QTreeWidgetItem* row, int value) {
    if (row)
        row->setData(0, kRowTagRole, value);
}

// The search starts at the parent, so a group box is never its own container. Gives null when no
// group box lies above.
QWidget* Container(const QWidget* control) {
    for (QWidget* up = control ? control->parentWidget() : nullptr; up; up = up->parentWidget())
        if (qobject_cast<QGroupBox*>(up))
            return up;
    return nullptr;
}

// The frame must be a group box, or no control inside matches. Controls in a nested group box are
// left alone, though the nested box itself, if named, is reset.
void ResetFrameTags(QWidget* frame) {
    if (!frame)
        return;
    SetTag(frame, QStringLiteral("0"));
    const QList<QWidget*> inside = frame->findChildren<QWidget*>();
    for (QWidget* control : inside)
        if (isControl(control) && Container(control) == frame)
            SetTag(control, QStringLiteral("0"));
}

void ClearSavedMarks(QObject* holder) {
    if (!holder)
        return;
    // Set separately because the holder may be no widget or have no name, and the loop would then
    // pass it by.
    SetTag(holder, QStringLiteral("0"));
    QList<QWidget*> inside = holder->findChildren<QWidget*>();
    // findChildren does not return the holder itself; without this, a holder that is a list would
    // keep its row marks.
    if (auto* self = qobject_cast<QWidget*>(holder))
        inside.prepend(self);
    for (QWidget* control : inside) {
        if (!isControl(control))
            continue;
        SetTag(control, QStringLiteral("0"));
        if (auto* list = qobject_cast<QAbstractItemView*>(control))
            clearRows(list);
    }
}

} // namespace qb::marks
