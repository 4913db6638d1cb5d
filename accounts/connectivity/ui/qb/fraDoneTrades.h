#pragma once
#include "qb/DoneTradeRecord.h"
#include "qb/EditorSection.h"

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

// Executing Brokers (frame id 12): the trader's accounts at executing
// brokers, each added, changed or deleted at once through its record dialog
// or the delete confirmation; nothing waits for the editor's save.
class fraDoneTrades : public EditorSection {
    Q_OBJECT
public:
    explicit fraDoneTrades(frmUserMgmt& editor);

    QTreeWidget* lvDoneTrades;
    QPushButton* cmdDoneTradeCopy; // "Copy All"
    QPushButton* cmdMappingTable;  // hidden; opens the inert frmBrokerMapping
    QPushButton* cmdDoneTradeAdd;
    QPushButton* cmdDoneTradeEdit;
    QPushButton* cmdDoneTradeDelete;

    // The section's button rights, on every visit.
    void ApplyDoneTradePermissions();
    void LoadDoneTradeRecord(const QString& traderId);
    // Runs the maintenance procedure with "A", "U" or "D"; `written` runs
    // once it went through (a failure shows the error box).
    void MaintainDoneTradeRecord(const DoneTradeRecord& record, const QString& action,
                                 std::function<void()> written);
    // Records are written at once by the section's buttons: nothing to save.
    void SaveDoneTrades();
    // The record a row of the list holds.
    static DoneTradeRecord& RecordOf(QTreeWidgetItem* row);

    void RunLoaders() override;
    void OnVisit() override;

private:
    void AddClick();
    void EditClick();
    void DeleteClick();
    void CopyAllClick();
    void MappingTableClick();
    // Edit and Delete: the selected row, or none after the box that says why.
    QTreeWidgetItem* SelectedRowOrRefuse();
    // The acronyms of every row but `except`, each followed by CR LF.
    QString AcronymList(const QTreeWidgetItem* except) const;
    void AddRow(const DoneTradeRecord& record);
};

} // namespace qb
