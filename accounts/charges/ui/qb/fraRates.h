#pragma once
#include "qb/EditorSection.h"

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace qb {

class RateList;

// Rates (frame id 6): the trader's charge and rebate lists with their
// filters, edits, saving and copies to other traders.
class fraRates : public EditorSection {
    Q_OBJECT
public:
    explicit fraRates(frmUserMgmt& editor);
    ~fraRates() override;

    QTreeWidget* lstCommRate;
    QTreeWidget* lstAdminRebates;
    QToolButton* chargesReset;
    QToolButton* rebatesReset;
    QPushButton* cmdReplicateCharges;
    QPushButton* cmdReplicateRebates;
    QLabel* UpdateCommRates;    // hidden; names the right of charge edits and copies
    QLabel* UpdateAdminRebates; // hidden; the same for rebates

    // The last index chosen in each filter combo, in the combos' order.
    const QList<int>& chargeFilterSelection() const;
    const QList<int>& rebateFilterSelection() const;

    void RunLoaders() override;

private:
    std::unique_ptr<RateList> charges_;
    std::unique_ptr<RateList> rebates_;
};

} // namespace qb
