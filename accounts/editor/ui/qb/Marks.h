#pragma once
// Dirty marks of the account editor. Every control, section frame and list
// carries a "Tag" text: "1" for an edit not saved yet, "0" (or empty before
// the first trader) otherwise. A changed row of a list carries the integer 1
// in its row tag.
#include <QString>
#include <Qt>

class QObject;
class QWidget;
class QTreeWidgetItem;

namespace qb::marks {

inline constexpr char kTagProperty[] = "Tag";
// The row tag of a list row (QTreeWidgetItem column 0, or a model's column 0).
inline constexpr int kRowTagRole = Qt::UserRole + 77;

QString Tag(const QObject* control); // empty when never set
void SetTag(QObject* control, const QString& value);
// The tag read as a number equals 1.
bool IsMarked(const QObject* control);

int RowTag(const QTreeWidgetItem* row);
void SetRowTag(QTreeWidgetItem* row, int value);

// The frame a control sits in directly: its nearest group box.
QWidget* Container(const QWidget* control);

// The frame's tag and the tags of the controls whose container is the frame
// become "0". Controls inside a nested frame and the rows of lists keep theirs.
void ResetFrameTags(QWidget* frame);

// After a successful save: the holder (a frame or a list), every control
// inside it and every row of the lists inside it carry no mark.
void ClearSavedMarks(QObject* holder);

} // namespace qb::marks
