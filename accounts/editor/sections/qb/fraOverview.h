#pragma once
#include "qb/EditorSection.h"

class QTreeWidget;

namespace qb {

// Overview (frame id 10): identity, contacts and balances of the trader as
// key/value rows, and the front ends logged in now.
class fraOverview : public EditorSection {
    Q_OBJECT
public:
    explicit fraOverview(frmUserMgmt& editor);

    QTreeWidget* lvOverview; // "Key", "Value"
    QTreeWidget* lvLogIns;   // "FrontEnd", "Host", "Login Time", "Quote Server", "Executor"
    bool blCtrlDown = false;

    // True when the trader's overview row was found and shown.
    bool LoadUserOverview(const QString& sUser);
    void RunLoaders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace qb
