#include "qb/TabOrder.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace qb {

namespace {

const char* const kOwnTabOrder = "qbOwnTabOrder";
const char* const kTabOrderName = "qbReadingTabOrder";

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

// What stands for a stop in Qt's chain: the control that hands its focus to
// it (a calendar to its table) when it is that control's only stop, so that
// Qt moves the control whole and Tab never lands on it apart from its stop.
QWidget* ChainedAs(QWidget* stop, QWidget* window, const QList<QWidget*>& order) {
    QWidget* chained = stop;
    for (QWidget* up = stop->parentWidget(); up && up != window; up = up->parentWidget()) {
        QWidget* proxy = up->focusProxy();
        while (proxy && proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (proxy != stop)
            continue;
        const bool alone = std::none_of(order.cbegin(), order.cend(), [&](const QWidget* other) {
            return other != stop && up->isAncestorOf(other);
        });
        if (alone)
            chained = up;
    }
    return chained;
}

bool FollowsReadingOrder(const QWidget* window) {
    return !window->property(kOwnTabOrder).toBool();
}

// A window's Tab chain laid in reading order when it shows and again when a
// part of it shows later (a section chosen, a page turned); Tab itself is
// Qt's. Date boxes and multi-line boxes are left by Tab as described above.
class ReadingTabOrder final : public QObject {
public:
    explicit ReadingTabOrder(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kTabOrderName));
        window->installEventFilter(this);
    }

    // The containers of stops and the boxes within `scope` (`scope` itself
    // included) not watched yet.
    void adopt(QWidget* scope) {
        if (scope == window_) {
            for (QObject* child : scope->children())
                if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
                    adopt(widget);
            return;
        }
        bool readOnly = false;
        if (qobject_cast<QDateTimeEdit*>(scope) || IsMultiLineBox(scope, &readOnly)) {
            watch(scope);
            return;
        }
        if (IsStop(scope))
            return;
        bool holdsStops = false;
        for (QObject* child : scope->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) {
                adopt(widget);
                holdsStops = holdsStops || adopted_.contains(widget) || IsStop(widget);
            }
        if (holdsStops)
            watch(scope);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            // A window's parts show before the window itself: it lays the chain once.
            if (watched == window_ || laid_)
                lay();
            return false;
        case QEvent::Hide:
            if (watched == window_)
                laid_ = false;
            return false;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (watched == window_ || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
                return false;
            return LeaveBox(static_cast<QWidget*>(watched), key);
        }
        default:
            return false;
        }
    }

private:
    void watch(QWidget* widget) {
        if (adopted_.contains(widget))
            return;
        adopted_.insert(widget);
        connect(widget, &QObject::destroyed, this, [this, widget] { adopted_.remove(widget); });
        widget->installEventFilter(this);
    }

    void lay() {
        laid_ = true;
        if (FollowsReadingOrder(window_))
            SetReadingTabOrder(window_);
    }

    QWidget* window_;
    QSet<QObject*> adopted_;
    bool laid_ = false;
};

} // namespace

void GiveReadingTabOrder(QWidget& widget) {
    QWidget* window = widget.window();
    auto* order = static_cast<ReadingTabOrder*>(
        window->findChild<QObject*>(QLatin1String(kTabOrderName), Qt::FindDirectChildrenOnly));
    if (!order)
        order = new ReadingTabOrder(window);
    order->adopt(&widget);
}

void KeepOwnTabOrder(QWidget* window) {
    window->setProperty(kOwnTabOrder, true);
}

QList<QWidget*> ReadingOrder(QWidget* window) {
    return StopsIn(window, window);
}

void SetReadingTabOrder(QWidget* window) {
    const QList<QWidget*> order = ReadingOrder(window);
    QList<QWidget*> chain;
    for (QWidget* stop : order)
        chain.append(ChainedAs(stop, window, order));
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace qb
