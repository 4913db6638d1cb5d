#include "qb/fraRates.h"

#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace qb {

fraRates::fraRates(frmUserMgmt& editor) : EditorSection(editor, 6) {
    auto* grid = new QGridLayout(this);
    int column = 0;
    for (const char* name : {"cmbMarketFilterRates", "cmbLiquidityFilterRates",
                             "cmbListingFilterRates", "cmbETFFilterRates", "cmbChargeFilterRates",
                             "cmbChargeTypeFilterRates", "cmbSlidingFilterRates"})
        grid->addWidget(named<QComboBox>(name), 0, column++);
    chargesReset = named<QToolButton>("chargesReset");
    grid->addWidget(chargesReset, 0, column);
    lstCommRate = named<QTreeWidget>("lstCommRate");
    grid->addWidget(lstCommRate, 1, 0, 1, 8);
    column = 0;
    for (const char* name :
         {"cmbMarketFilterRebates", "cmbLiquidityFilterRebates", "cmbListingFilterRebates",
          "cmbETFFilterRebates", "cmbRebateFilterRebates", "cmbScheduleFilterRebates"})
        grid->addWidget(named<QComboBox>(name), 2, column++);
    rebatesReset = named<QToolButton>("rebatesReset");
    grid->addWidget(rebatesReset, 2, column);
    lstAdminRebates = named<QTreeWidget>("lstAdminRebates");
    grid->addWidget(lstAdminRebates, 3, 0, 1, 8);
    cmdReplicateCharges = named<QPushButton>("cmdReplicateCharges");
    cmdReplicateRebates = named<QPushButton>("cmdReplicateRebates");
    grid->addWidget(cmdReplicateCharges, 4, 0);
    grid->addWidget(cmdReplicateRebates, 4, 1);
    editor.RegisterSaver(QStringLiteral("lstCommRate"), [this] {
        SaveCommRates();
        return true;
    });
    editor.RegisterSaver(QStringLiteral("lstAdminRebates"), [this] {
        SaveAdminRebates();
        return true;
    });
}

void fraRates::RunLoaders() {
    LoadCommRates(false);
    LoadAdminRebates(false);
}

void fraRates::LoadCommRates(bool) {}

void fraRates::LoadAdminRebates(bool) {}

void fraRates::SaveCommRates() {
    // Writes nothing yet; once it saves, it clears the list's marks
    // (editor().ClearSavedMarks(lstCommRate)).
}

void fraRates::SaveAdminRebates() {
    // Writes nothing yet; once it saves, it clears the list's marks.
}

} // namespace qb
