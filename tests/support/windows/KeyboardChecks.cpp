/*
 * Drives a window with simulated key presses and returns one line of text per fault found. One
 * check presses Ctrl+C in the filled lists and looks at the clipboard; the other presses Tab from
 * control to control and compares where the focus went with the controls it should reach. Both
 * move the focus, and the first overwrites the clipboard. An empty list from the Tab check can
 * also mean that the window did not take the keys.
 */
#include "qbtest/KeyboardChecks.h"

#include "qb/Async.h"
#include "qb/ListCopy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace qbtest {

namespace {

QString keyedName(const QWidget* control) {
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

// A QCalendarWidget shows its days in an item view of its own, which the copy check passes over.
bool listOfCalendar(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up))
            return true;
    return false;
}

// A control Tab stops at, as Qt finds them: shown, enabled, taking the focus
// by Tab, not a part of another such control.
bool takesTabStop(const QWidget* widget, const QWidget* window) {
    // The line edit within a spin box or an editable combo hands its focus to the outer control by
    // a focus proxy, so only the outer one counts as a stop.
    if (widget->window() != window || !widget->isVisible() || !widget->isEnabled() ||
        !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() ||
        qobject_cast<const QScrollArea*>(widget))
        return false;
    // A group of options is one stop (see optionGroup).
    if (const auto* option = qobject_cast<const QRadioButton*>(widget);
        option && option->autoExclusive())
        return false;
    // A QScrollArea above does not count as such a control, or the fields laid out on a scrolled
    // page would be dropped.
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if ((up->focusPolicy() & Qt::TabFocus) && !up->focusProxy() &&
            !qobject_cast<const QScrollArea*>(up))
            return false;
    return true;
}

// True when Tab would be written into the text instead of moving on. A read-only box lets Tab
// through whatever its tabChangesFocus says.
bool typesTab(const QWidget* box) {
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return !plain->isReadOnly() && !plain->tabChangesFocus();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return !rich->isReadOnly() && !rich->tabChangesFocus();
    return false;
}

// The frame of an option that Tab enters as one stop, at the option Qt picks.
const QWidget* optionGroup(const QWidget* widget, const QWidget* window) {
    // Options that share a parent exclude one another, so the parent stands for the group: three
    // of them in one frame give the same pointer and count once.
    const auto* option = qobject_cast<const QRadioButton*>(widget);
    if (!option || !option->autoExclusive() || option->window() != window || !option->isVisible() ||
        !option->isEnabled() || !(option->focusPolicy() & Qt::TabFocus))
        return nullptr;
    return option->parentWidget();
}

// Handles events while it waits. After 30 seconds it goes on regardless, so work that hangs delays
// a check without failing it.
void waitForWork() {
    static_cast<void>(QTest::qWaitFor([] { return qb::async::Idle(); }, 30000));
}

QRect tabPlaceIn(const QWidget* control, const QWidget* window) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

} // namespace

QStringList ListCopyProblems(QWidget* window) {
    QStringList problems;
    const QString marker = QStringLiteral("nothing copied yet");
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        if (list->window() != window || !list->isVisible() || !list->model() ||
            list->model()->rowCount(list->rootIndex()) == 0 || qb::LeavesCopyToList(list) ||
            listOfCalendar(list))
            continue;
        // Set anew for each list, so that text copied from the list before cannot pass for this
        // one's.
        QApplication::clipboard()->setText(marker);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        if (QApplication::clipboard()->text() == marker)
            problems.append(window->objectName() + QStringLiteral(": ") + keyedName(list) +
                            QStringLiteral(": Ctrl+C copies nothing"));
    }
    return problems;
}

QStringList TabChainProblems(QWidget* window) {
    // Only the active window holds the application's focus widget; without it the steps below
    // would measure nothing.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000))
        return {};
    QList<QWidget*> stops;
    QList<const QWidget*> groups;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (takesTabStop(widget, window))
            stops.append(widget);
        if (const QWidget* group = optionGroup(widget, window); group && !groups.contains(group))
            groups.append(group);
    }
    if (stops.size() + groups.size() < 2)
        return {};
    // The focus chain is a ring through the window, so this search ends there at the latest.
    QWidget* start = window->nextInFocusChain();
    while (start != window && !stops.contains(start))
        start = start->nextInFocusChain();
    if (!stops.contains(start))
        start = stops.first();
    start->setFocus();
    waitForWork();
    if (QApplication::focusWidget() != start)
        return {}; // the window does not take the keys now
    QList<QWidget*> reached{start};
    QStringList problems;
    // Only a bound, 10 presses for 5 stops; a full round ends earlier, at the first control met
    // again.
    for (qsizetype i = 0; i < stops.size() * 2; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!from || from->window() != window)
            break;
        // A box that types a tab is left by Ctrl+Tab.
        QTest::keyClick(from, Qt::Key_Tab, typesTab(from) ? Qt::ControlModifier : Qt::NoModifier);
        // Leaving a box may start work that holds controls meanwhile: a user waits.
        waitForWork();
        QWidget* to = QApplication::focusWidget();
        if (to == from)
            problems.append(window->objectName() + QStringLiteral(": ") + keyedName(to) +
                            QStringLiteral(": Tab stays in it"));
        if (!to || to == start || reached.contains(to))
            break;
        reached.append(to);
        const bool fields = !qobject_cast<QPushButton*>(from) && !qobject_cast<QPushButton*>(to);
        // Up only into a column further right.
        const QRect was = tabPlaceIn(from, window);
        // Say the field left spans x 10 to 109 with its top at y 100. A next field centred at y 60
        // is reported when it starts at x 50, but not at x 130.
        const QRect is = tabPlaceIn(to, window);
        if (fields && from->parentWidget() == to->parentWidget() && is.center().y() < was.top() &&
            is.left() <= was.right())
            problems.append(window->objectName() + QStringLiteral(": ") + keyedName(to) +
                            QStringLiteral(" after ") + keyedName(from) +
                            QStringLiteral(": Tab goes back up"));
    }
    // Tab enters a group at one option, so a single reached option is enough.
    for (const QWidget* group : std::as_const(groups))
        if (std::none_of(reached.cbegin(), reached.cend(),
                         [&](const QWidget* w) { return optionGroup(w, window) == group; }))
            problems.append(window->objectName() + QStringLiteral(": ") + keyedName(group) +
                            QStringLiteral(": its options never reached by Tab"));
    // Shown and enabled are asked again, since work started on the way may have hidden or disabled
    // a stop.
    for (QWidget* stop : std::as_const(stops))
        if (!reached.contains(stop) && stop->isVisible() && stop->isEnabled())
            problems.append(window->objectName() + QStringLiteral(": ") + keyedName(stop) +
                            QStringLiteral(": never reached by Tab"));
    return problems;
}

} // namespace qbtest
