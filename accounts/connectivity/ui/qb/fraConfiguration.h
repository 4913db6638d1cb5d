#pragma once
#include "qb/CheckLists.h"
#include "qb/ConnectivityOperations.h"
#include "qb/EditorSection.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

// Configuration (frame id 3): the trader's on/off keys (Allow Remote first,
// then the global key catalogue), the misc counters and the other keys, and
// the catalogue's Add Key and Delete Key, which write at once.
class fraConfiguration : public EditorSection {
    Q_OBJECT
public:
    explicit fraConfiguration(frmUserMgmt& editor);

    QTreeWidget* lstConfigKeys;
    QPushButton* cmdConfigKeyDefault;     // "Check All"
    QPushButton* cmdAllConfigKeysDefault; // "Uncheck All"
    QGroupBox* Frame5;                    // "Add/Delete a Key"
    QPushButton* cmdAddConfigKeys;
    QPushButton* cmdDeleteConfigKeys;
    QTreeWidget* lstMiscKeys;
    QTreeWidget* lstOtherKeys;

    // The section's loader: the key catalogue, the trader's keys and his
    // misc and other keys, each reporting its own failure.
    void LoadConfigurations(const QString& traderId);
    // The saver: the marked keys, then the step goes on whatever happened.
    void SaveConfigurations(const Sequence::Next& next);

    // A key's row checked or unchecked from the Markets section: the row and
    // the section are marked. Loads the section for the trader first when it
    // holds another trader's rows; nothing when the catalogue lacks the key.
    void MirrorKey(const QString& key, bool checked);

    void RunLoaders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnKeyClicked(QTreeWidgetItem* row);
    void SetAllChecks(bool checked);
    void ChangeOtherKey();
    void AddKey();
    void DeleteKey();
    QTreeWidgetItem* AddKeyRow(const QString& key, bool checked, int mark);
    void ShowTraderConfigKeys(const connectivity::TraderKeys& keys);
    void FillCustomKeys(QTreeWidget* list, const QList<connectivity::ConfigValue>& keys,
                        bool withMarks);

    CheckClicks checks_;
};

} // namespace qb
