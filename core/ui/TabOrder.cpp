#include "qb/TabOrder.h"

#include "qb/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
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
    SortByLines(units);
    QList<QWidget*> fields;
    QList<QWidget*> buttons;
    for (const Unit& unit : std::as_const(units))
        (unit.button ? buttons : fields).append(unit.stops);
    return fields + buttons;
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
            if (tab && FollowsReadingOrder(widget->window()))
                SetReadingTabOrder(widget->window());
        }
        return false;
    }
};

} // namespace

void InstallReadingTabOrder() {
    const QString name = QStringLiteral("qbReadingTabOrder");
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new ReadingTabOrder(qApp);
    filter->setObjectName(name);
    qApp->installEventFilter(filter);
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
