#pragma once
#include "qb/EditorSection.h"
#include "qb/SectionOperations.h"

#include <QSet>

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

    // Reads the trader's overview and shows it once read.
    void LoadUserOverview(const QString& sUser);
    void RunLoaders() override;
    bool readsStatusAlong() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // `allowed`: the rights the rows ask for, as they were when the read
    // started. False when the trader has no overview.
    bool ShowIdentity(const std::optional<overview::TraderOverview>& row,
                      const QSet<QString>& allowed);
    void ShowLoginsAndBalances(const overview::OverviewRead& read, const QSet<QString>& allowed);
    void AddOverviewRow(const QString& key, const QString& value);
};

} // namespace qb
