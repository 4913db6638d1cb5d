#pragma once
// The layout of a small dialog: labelled boxes above a row with OK and Cancel
// at its right.
#include <QList>
#include <QPair>
#include <QString>

class QPushButton;
class QWidget;

namespace qb {

struct DialogButtons {
    QPushButton* cmdOK;     // "OK", the default button
    QPushButton* cmdCancel; // "Cancel"
};

// Lays out `dialog`: one row per (caption, box), then the buttons.
DialogButtons LayOutDialog(QWidget* dialog, const QList<QPair<QString, QWidget*>>& rows);

} // namespace qb
