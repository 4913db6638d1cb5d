#pragma once
#include "qb/EditorSection.h"

class QTreeWidget;

namespace qb {

// Markets (frame id 8): market permissions and trader classification.
class fraMarkets : public EditorSection {
    Q_OBJECT
public:
    explicit fraMarkets(frmUserMgmt& editor);

    QTreeWidget* lvMarkets;
    QTreeWidget* lvClass;

    void LoadMarkets(const QString& traderId);
    void LoadTraderClassification();
    void SaveMarkets();
    void SaveTraderClassification();

    void RunLoaders() override;
};

} // namespace qb
