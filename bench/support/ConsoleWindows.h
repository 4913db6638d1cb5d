#pragma once
// The console's windows as the benchmarks that drive it find them.
#include "qb/ListReportWindow.h"
#include "qb/frmTradeList.h"

#include <QApplication>
#include <QSet>
#include <QString>
#include <QWidget>

namespace bench {

// The shown top-level window of that name (windows opened as new
// instances are not tracked by name).
inline QWidget* shown(const char* form) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(form) && w->isVisible())
            return w;
    return nullptr;
}

// The visible top-level windows other than menus and tips.
inline QSet<QWidget*> openWindows() {
    QSet<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            open.insert(w);
    return open;
}

// A window still filling its lists in the background.
inline bool stillLoading(QWidget* window) {
    if (auto* report = qobject_cast<qb::ListReportWindow*>(window))
        return report->load().isRunning();
    if (auto* trades = qobject_cast<qb::frmTradeList*>(window))
        return !trades->cmdPrint->isEnabled(); // Print waits for the load
    return false;
}

// A caption as shown: "P && L" is "P & L".
inline QString shownCaption(QString caption) {
    return caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

} // namespace bench
