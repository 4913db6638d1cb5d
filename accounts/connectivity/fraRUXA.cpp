#include "qb/fraRUXA.h"

#include "qb/frmUserMgmt.h"

#include <QVBoxLayout>

namespace qb {

fraRUXA::fraRUXA(frmUserMgmt& editor) : EditorSection(editor, 13) {
    new QVBoxLayout(this);
    editor.RegisterSaver(QStringLiteral("fraRUXA"), [this] {
        SaveRUXAConfigurations();
        return true;
    });
}

void fraRUXA::RunLoaders() {
    LoadRUXAConfigurations(editor().msUser);
}

void fraRUXA::LoadRUXAConfigurations(const QString&) {}

void fraRUXA::SaveRUXAConfigurations() {
    // Writes nothing yet; once it saves, it clears the section's marks.
}

} // namespace qb
