#pragma once
#include "qb/CheckLists.h"
#include "qb/ConnectivityOperations.h"
#include "qb/EditorSection.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

// Markets (frame id 8): the trader's market permissions (the key MarketPerm,
// mirrored with on/off keys of the Configuration section) and his class.
class fraMarkets : public EditorSection {
    Q_OBJECT
public:
    explicit fraMarkets(frmUserMgmt& editor);

    QTreeWidget* lvMarkets;
    QTreeWidget* lvClass;
    // The trader's MarketPerm as loaded; the old value of the save's audit.
    QString msMarketsBefore;

    // The markets, the trader's permissions and his classification, read
    // together and shown in that order.
    void LoadMarkets(const QString& traderId);
    // The savers: their marks go once written; the step goes on either way.
    void SaveMarkets(const Sequence::Next& next);
    void SaveTraderClassification(const Sequence::Next& next);

    // The market whose code this is gets the check and the list its mark
    // (loading the section for the trader first when it is not).
    void SetMarketCheck(const QString& marketCode, bool checked);
    // Mirrors a market's check into the Configuration section's keys.
    void SyncMarketConfigKeys(const QString& marketText, bool checked);
    // The MarketPerm text of the checked markets, in list order.
    QString MarketPermValue() const;

    void RunLoaders() override;

private:
    void OnMarketClicked(QTreeWidgetItem* row);
    void OnClassClicked(QTreeWidgetItem* row);
    QTreeWidgetItem* AddRow(QTreeWidget* list, const QString& text, const QString& code);
    void ShowMarketPerm(const std::optional<QString>& perm);
    void ShowTraderClassification(const std::optional<QString>& stored);

    CheckClicks checks_;
};

} // namespace qb
