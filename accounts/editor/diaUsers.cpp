/*
 * Lets the administrator pick one trader from a list and hands the id to the editor through its
 * userToLoad. The rows are filled from the recordset rst when the dialog is first shown, so rst
 * must be open and set before that. OK stores the id and closes, leaving the loading to whoever
 * opened the dialog; a double click loads the trader at once through the editor's UpdateUser.
 * Cancel and Escape empty userToLoad, which the opener reads as nothing chosen.
 */
#include "qb/diaUsers.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

diaUsers::diaUsers(frmUserMgmt& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      editor_(editor) {
    setObjectName(QStringLiteral("diaUsers"));
    setWindowTitle(QStringLiteral("Pick a user"));
    auto* rows = new QVBoxLayout(this);
    rows->setSizeConstraint(QLayout::SetFixedSize); // a fixed border: no resizing
    rows->addWidget(new QLabel(QStringLiteral("Click on the trader to load the details:"), this));
    lvTraders = new QTreeWidget(this);
    lvTraders->setObjectName(QStringLiteral("lvTraders"));
    lvTraders->setRootIsDecorated(false);
    lvTraders->setHeaderLabels({QStringLiteral("Trader ID"), QString()});
    lvTraders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTraders->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree receives its mouse events on the viewport, so a filter on the tree itself would not
    // see the clicks.
    lvTraders->viewport()->installEventFilter(this);
    rows->addWidget(lvTraders);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Without auto default, Cancel does not become the default button when it takes the focus; OK
    // keeps that role.
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    rows->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The list is filled once, before the dialog appears. Showing it again must not append the same
// rows a second time.
void diaUsers::showEvent(QShowEvent* e) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

// A recordset that is not open leaves the list empty. Column 0 must hold the id, because OK and
// the double click read it from there.
void diaUsers::Form_Load() {
    if (!rst.isOpen())
        return;
    for (; !rst.eof(); rst.moveNext()) {
        const ado::Field name = rst.field(QStringLiteral("TraderName"));
        new QTreeWidgetItem(lvTraders, {Trim(rst.field(QStringLiteral("TraderId")).text()),
                                        name.isNull() ? QString() : Trim(name.text())});
    }
    lvTraders->resizeColumnToContents(0);
}

void diaUsers::keyPressEvent(QKeyEvent* e) {
    // Escape goes through the Cancel button so that userToLoad is emptied; QDialog's own handling
    // would only reject and leave an old id in place.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool diaUsers::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvTraders->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease) {
            // A double click arrives as press, release, double click, so the row is remembered at
            // the first release and used when the double click follows. A release off the rows
            // stores null, which makes that double click load nothing.
            auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() == Qt::LeftButton &&
                !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                lastReleased_ = lvTraders->itemAt(mouse->position().toPoint());
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // A double click away from the rows loads nothing.
            if (lastReleased_) {
                editor_.userToLoad = lastReleased_->text(0);
                // The dialog is not accepted here, so it stays open and another trader can be
                // loaded from it.
                editor_.UpdateUser();
            }
            // The event is consumed, so the tree does not also act on the double click.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void diaUsers::OnOK() {
    const QList<QTreeWidgetItem*> chosen = lvTraders->selectedItems();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Please pick a user from the list"), vbOKOnly);
        return;
    }
    // Single selection leaves at most one item, so the first is the chosen one.
    editor_.userToLoad = chosen.first()->text(0);
    accept();
}

// LookupTrader returns this emptied id, and OnUserKey then stops before UpdateUser.
void diaUsers::OnCancel() {
    editor_.userToLoad.clear();
    reject();
}

} // namespace qb
