/*
 * Builds a section with a bold caption label in a form row and, below it, a tree list spanning the
 * form's full width.
 */
#include "qb/fraLinks.h"

#include <QFormLayout>
#include <QLabel>
#include <QTreeWidget>

namespace qb {

fraLinks::fraLinks(frmUserMgmt& editor) : EditorSection(editor, 15) {
    lblSourceTraderId = new QLabel(this);
    lblSourceTraderId->setObjectName(QStringLiteral("lblSourceTraderId"));
    // The label's font is copied, changed and set back, because font() gives no way to alter it in
    // place.
    QFont bold = lblSourceTraderId->font();
    bold.setBold(true);
    lblSourceTraderId->setFont(bold);
    lvLinks = new QTreeWidget(this);
    lvLinks->setObjectName(QStringLiteral("lvLinks"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Source ID :"), lblSourceTraderId);
    form->addRow(lvLinks);
}

void fraLinks::RunLoaders() {
    // LoadUserLinks comes with the links section.
}

} // namespace qb
