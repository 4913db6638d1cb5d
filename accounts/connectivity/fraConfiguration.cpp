#include "qb/fraConfiguration.h"

#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QVBoxLayout>

namespace qb {

fraConfiguration::fraConfiguration(frmUserMgmt& editor) : EditorSection(editor, 3) {
    new QVBoxLayout(this);
    editor.RegisterSaver(QStringLiteral("fraConfiguration"), [this] {
        SaveConfigurations();
        return true;
    });
}

void fraConfiguration::RunLoaders() {
    LoadConfigurations(Trim(editor().msUser));
}

bool fraConfiguration::LoadConfigurations(const QString&) {
    return true;
}

void fraConfiguration::SaveConfigurations() {
    // Writes nothing yet; once it saves, it clears the section's marks.
}

} // namespace qb
