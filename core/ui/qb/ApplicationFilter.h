#pragma once
#include <QCoreApplication>
#include <QString>

namespace qb {

// Installs a filter of every event of the application once: it is a named
// child of the application, so a second call finds it and does nothing.
template <class Filter> void InstallApplicationFilter(const QString& name) {
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(qApp);
    filter->setObjectName(name);
    qApp->installEventFilter(filter);
}

} // namespace qb
