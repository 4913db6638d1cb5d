#pragma once
// Stands in for the account editor, which another subsystem registers: a test
// of a window that opens a trader in the editor registers it under the
// editor's name and reads which traders were opened.

#include <QStringList>
#include <QWidget>

namespace qbtest {

class EditorStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString msUser MEMBER msUser)
public:
    EditorStandIn() { setObjectName("frmUserMgmt"); }
    Q_INVOKABLE void OpenTrader(const QString& id) { opened.append(id); }
    QString msUser; // the loaded trader

    // Registers the stand-in under the editor's name and forgets earlier openings.
    static void Register();
    static inline QStringList opened;
};

} // namespace qbtest
