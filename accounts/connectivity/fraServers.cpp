#include "qb/fraServers.h"

#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QVBoxLayout>

namespace qb {

fraServers::fraServers(frmUserMgmt& editor) : EditorSection(editor, 4) {
    new QVBoxLayout(this);
    editor.RegisterSaver(QStringLiteral("fraServers"), [this] {
        SaveQuellborneConfigurations();
        return true;
    });
}

void fraServers::RunLoaders() {
    LoadQuellborneConfig(Trim(editor().msUser));
}

bool fraServers::LoadQuellborneConfig(const QString&) {
    return true;
}

void fraServers::SaveQuellborneConfigurations() {
    // Writes nothing yet; once it saves, it clears the section's marks.
}

} // namespace qb
