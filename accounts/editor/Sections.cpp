// The editor's sections, created once with the window from those registered.
#include "qb/EditorSection.h"
#include "qb/frmUserMgmt.h"

namespace qb {

void frmUserMgmt::CreateSections() {
    for (const SectionInfo& info : SectionTable())
        if (const SectionFactory factory = RegisteredSection(QString::fromLatin1(info.frameName)))
            sections_.append(factory(*this));
}

void frmUserMgmt::SectionsFormLoad() {
    blLoading = true;
    for (EditorSection* frame : sections_)
        frame->OnFormLoad();
    blLoading = false;
}

} // namespace qb
