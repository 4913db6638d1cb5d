/*
 * Lays out a dialog as captioned rows in a form layout with OK and Cancel right-aligned beneath,
 * and hands both buttons back without connecting them.
 */
#include "qb/DialogLayout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

DialogButtons LayOutDialog(QWidget* dialog, const QList<QPair<QString, QWidget*>>& rows) {
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* fields = new QFormLayout;
    for (const auto& [caption, box] : rows)
        fields->addRow(caption, box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Setting this layout on the dialog also makes the dialog the parent of each row's widget.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    return {ok, cancel};
}

} // namespace qb
