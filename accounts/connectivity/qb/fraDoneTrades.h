#pragma once
#include "qb/EditorSection.h"

namespace qb {

// Executing Brokers (frame id 12): executing (prime) broker records.
class fraDoneTrades : public EditorSection {
    Q_OBJECT
public:
    explicit fraDoneTrades(frmUserMgmt& editor);

    // The section's button rights, on every visit.
    void ApplyDoneTradePermissions();
    void LoadDoneTradeRecord(const QString& traderId);
    // Records are written at once by the section's buttons: nothing to save.
    void SaveDoneTrades();

    void RunLoaders() override;
    void OnVisit() override;
};

} // namespace qb
