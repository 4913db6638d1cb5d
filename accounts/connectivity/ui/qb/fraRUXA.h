#pragma once
#include "qb/EditorSection.h"
#include "qb/RuxaSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qb {

// RUXA (frame id 13): the loaded trader's RUXA order-entry settings. The
// Broker ID box shows the loaded trader and is not edited: settings are
// written for him only.
class fraRUXA : public EditorSection {
    Q_OBJECT
public:
    explicit fraRUXA(frmUserMgmt& editor);

    QLineEdit* txtRUXA_BrokerID;
    QLineEdit* txtRUXA_Executor;
    QLineEdit* txtRUXA_QuoteServer;
    QLineEdit* txtRUXA_MaxShares;
    QLineEdit* txtRUXA_ExemptShortSale;
    QLineEdit* txtRUXA_BpOverride;
    QCheckBox* chkRUXA_UserRights;

    void LoadRUXAConfigurations(const QString& traderId);
    void LoadRUXAUserConfig();
    // The saver: checks the boxes, writes the settings; the step goes on
    // whatever happened.
    void SaveRUXAConfigurations(const Sequence::Next& next);

    void RunLoaders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void MarkSection();
    QList<QLineEdit*> boxes() const;

    RuxaSettings stored_; // as loaded, ports included
};

} // namespace qb
