#include "qb/TabOrder.h"
#include "qb/ApplicationFilter.h"

#include "qb/Forms.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace qb {

namespace {

const char* const kOwnTabOrder = "qbOwnTabOrder";

// A control the focus stops at; a widget that hands its focus on is a container.
bool IsStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() &&
           !qobject_cast<const QScrollArea*>(widget);
}

struct Unit {
    QRect place;           // in its container
    QList<QWidget*> stops; // in reading order
    bool button = false;   // a push button, or a container of push buttons only
};

bool SameLine(const QRect& a, const QRect& b) {
    const int middleA = a.center().y();
    const int middleB = b.center().y();
    return middleA >= b.top() && middleA <= b.bottom() && middleB >= a.top() &&
           middleB <= a.bottom();
}

// Line by line from the top, left to right within a line.
void SortByLines(QList<Unit>& units) {
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top()
                                              : a.place.left() < b.place.left();
    });
    QList<Unit> sorted;
    for (qsizetype first = 0; first < units.size();) {
        qsizetype end = first + 1;
        while (end < units.size() && SameLine(units[first].place, units[end].place))
            ++end;
        QList<Unit> line = units.mid(first, end - first);
        std::stable_sort(line.begin(), line.end(), [](const Unit& a, const Unit& b) {
            return a.place.left() < b.place.left();
        });
        sorted.append(line);
        first = end;
    }
    units = sorted;
}

// The units before the first line that none of them spans across: a row
// band (`vertical` false) or a column (true); all of them when there is none.
qsizetype FirstPart(QList<Unit>& units, bool vertical) {
    auto start = [vertical](const Unit& u) { return vertical ? u.place.left() : u.place.top(); };
    auto end = [vertical](const Unit& u) { return vertical ? u.place.right() : u.place.bottom(); };
    std::stable_sort(units.begin(), units.end(),
                     [&](const Unit& a, const Unit& b) { return start(a) < start(b); });
    int reach = end(units.first());
    for (qsizetype i = 1; i < units.size(); ++i) {
        if (start(units[i]) > reach)
            return i;
        reach = std::max(reach, end(units[i]));
    }
    return units.size();
}

// Row bands from the top; a band that no row line parts, column by column
// from the left, each column again in bands; units that no line parts go
// line by line.
void SortForReading(QList<Unit>& units) {
    if (units.size() < 2)
        return;
    for (bool vertical : {false, true}) {
        const qsizetype cut = FirstPart(units, vertical);
        if (cut == units.size())
            continue;
        QList<Unit> first = units.mid(0, cut);
        QList<Unit> rest = units.mid(cut);
        SortForReading(first);
        SortForReading(rest);
        units = first + rest;
        return;
    }
    SortByLines(units);
}

QList<QWidget*> StopsIn(QWidget* container, QWidget* window) {
    QList<Unit> units;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(window))
            continue;
        Unit unit{widget->geometry(), {}, false};
        if (IsStop(widget)) {
            unit.stops = {widget};
            unit.button = qobject_cast<QPushButton*>(widget) != nullptr;
        } else {
            unit.stops = StopsIn(widget, window);
            unit.button = std::all_of(unit.stops.cbegin(), unit.stops.cend(), [](QWidget* stop) {
                return qobject_cast<QPushButton*>(stop);
            });
        }
        if (!unit.stops.isEmpty())
            units.append(unit);
    }
    SortForReading(units);
    QList<QWidget*> fields;
    QList<QWidget*> buttons;
    for (const Unit& unit : std::as_const(units))
        (unit.button ? buttons : fields).append(unit.stops);
    return fields + buttons;
}

// The control Tab (or Shift+Tab) reaches from `from`, as Qt chooses it.
QWidget* TabNeighbour(QWidget* from, bool next) {
    QWidget* window = from->window();
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == window && w != window && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy() && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

bool IsMultiLineBox(const QWidget* box, bool* readOnly) {
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
        *readOnly = plain->isReadOnly() || plain->tabChangesFocus();
        return true;
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(box)) {
        *readOnly = rich->isReadOnly() || rich->tabChangesFocus();
        return true;
    }
    return false;
}

// Tab leaves a date box whole (the arrows move between its parts) and a
// multi-line box that takes no typing; Ctrl+Tab leaves one that types a tab.
bool LeavesBox(const QWidget* box, const QKeyEvent* key) {
    if (key->modifiers() & Qt::AltModifier)
        return false;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    bool readOnly = false;
    return qobject_cast<const QDateTimeEdit*>(box)
               ? !ctrl
               : IsMultiLineBox(box, &readOnly) && (ctrl || readOnly);
}

bool LeaveBox(QWidget* box, const QKeyEvent* key) {
    if (!LeavesBox(box, key))
        return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    if (QWidget* to = TabNeighbour(box, !back))
        to->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

// Options that Tab goes through as one stop.
bool SameOptions(const QWidget* a, const QWidget* b) {
    const auto* first = qobject_cast<const QRadioButton*>(a);
    const auto* second = qobject_cast<const QRadioButton*>(b);
    return first && second && first->autoExclusive() && second->autoExclusive() &&
           first->parentWidget() == second->parentWidget();
}

// An option not chosen while another of its group is stays out of the way.
bool OptionPassedBy(const QWidget* widget) {
    const auto* option = qobject_cast<const QRadioButton*>(widget);
    if (!option || option->isChecked() || !option->autoExclusive())
        return false;
    for (const QRadioButton* other :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->isChecked() && SameOptions(other, option) && other->isVisible() &&
            other->isEnabled())
            return true;
    return false;
}

// The stop Tab goes to from `from` in its window's reading order; nullptr
// when `from` is none of those stops.
QWidget* ReadingNeighbour(QWidget* window, QWidget* from, bool next) {
    const QList<QWidget*> order = ReadingOrder(window);
    const qsizetype at = order.indexOf(from);
    const qsizetype count = order.size();
    if (at < 0)
        return nullptr;
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* to = order[(at + (next ? step : count - step)) % count];
        if (to->isVisible() && to->isEnabled() && !SameOptions(to, from) && !OptionPassedBy(to))
            return to;
    }
    return nullptr;
}

// A box that types the tab itself.
bool TypesTab(const QWidget* widget) {
    bool leaves = false;
    return IsMultiLineBox(widget, &leaves) && !leaves;
}

bool FollowsReadingOrder(const QWidget* window) {
    return window && window->isWindow() && !window->property(kOwnTabOrder).toBool() &&
           forms::IsConsoleWindowName(window->objectName());
}

class ReadingTabOrder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && FollowsReadingOrder(widget)) {
            SetReadingTabOrder(widget);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (!tab)
                return false;
            if (FollowsReadingOrder(widget->window()) && step(widget, key))
                return true;
            return LeaveBox(widget, key);
        }
        return false;
    }

private:
    // Tab and Shift+Tab go to the next or previous stop in reading order.
    static bool step(QWidget* widget, const QKeyEvent* key) {
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || TypesTab(widget))
            return false;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QWidget* to = ReadingNeighbour(widget->window(), widget, !back);
        if (!to) {
            // A control inside a list or a box: Qt's own chain, laid in reading order.
            SetReadingTabOrder(widget->window());
            return false;
        }
        to->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};

} // namespace

void InstallReadingTabOrder() {
    InstallApplicationFilter<ReadingTabOrder>(QStringLiteral("qbReadingTabOrder"));
}

void KeepOwnTabOrder(QWidget* window) {
    window->setProperty(kOwnTabOrder, true);
}

QList<QWidget*> ReadingOrder(QWidget* window) {
    return StopsIn(window, window);
}

void SetReadingTabOrder(QWidget* window) {
    const QList<QWidget*> order = ReadingOrder(window);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace qb
