#pragma once
// Stands in for the account editor: records the traders it is asked to open.
#include <QStringList>
#include <QWidget>

class EditorStandIn : public QWidget {
    Q_OBJECT
public:
    static QStringList& opened() {
        static QStringList ids;
        return ids;
    }
    Q_INVOKABLE void OpenTrader(const QString& id) { opened().append(id); }
};
