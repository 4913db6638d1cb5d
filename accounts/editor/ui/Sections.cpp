// The editor's sections, created once with the window from those registered.
#include "qb/EditorSection.h"
#include "qb/frmUserMgmt.h"

#include <QGridLayout>

namespace qb {

void frmUserMgmt::AddSection(const SectionInfo& info) {
    EditorSection* frame = MakeSection(QString::fromLatin1(info.frameName), *this);
    if (!frame)
        return;
    sections_.append(frame);
    FitListColumns(frame);
    // The frames share one place; each paints its background so that only
    // the top one shows, captions included. The place fits the largest, so
    // the window keeps its size whichever section shows; it grows with the window.
    frame->setAutoFillBackground(true);
    static_cast<QGridLayout*>(sectionArea_->layout())->addWidget(frame, 0, 0);
    sectionPlace_ = sectionPlace_.expandedTo(frame->sizeHint());
}

void frmUserMgmt::SectionsFormLoad() {
    blLoading = true;
    for (EditorSection* frame : sections_)
        frame->OnFormLoad();
    blLoading = false;
}

} // namespace qb
