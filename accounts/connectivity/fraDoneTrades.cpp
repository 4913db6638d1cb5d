/*
 * Plugs frame 12 into the user editor: the constructor gives the section a layout and registers a
 * saver under its name, which clears the section's saved marks and then returns true.
 */
#include "qb/fraDoneTrades.h"

#include "qb/frmUserMgmt.h"

#include <QVBoxLayout>

namespace qb {

fraDoneTrades::fraDoneTrades(frmUserMgmt& editor) : EditorSection(editor, 12) {
    new QVBoxLayout(this);
    editor.RegisterSaver(QStringLiteral("fraDoneTrades"), [this] {
        SaveDoneTrades();
        return true;
    });
}

void fraDoneTrades::OnVisit() {
    ApplyDoneTradePermissions();
}

void fraDoneTrades::RunLoaders() {
    LoadDoneTradeRecord(editor().msUser);
}

void fraDoneTrades::ApplyDoneTradePermissions() {}

void fraDoneTrades::LoadDoneTradeRecord(const QString&) {}

void fraDoneTrades::SaveDoneTrades() {
    editor().ClearSavedMarks(this);
}

} // namespace qb
