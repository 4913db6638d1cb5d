/*
 * Lets the user pick one trader from a list and hands the choice to the editor through its
 * userToLoad. setTraders supplies the rows and belongs before the first show, when the column is
 * sized once. A double click stores the id and loads it at once through UpdateUser, while OK
 * stores it and accepts, and Cancel or Escape empties it and rejects.
 */
#include "qb/diaUsers.h"

#include "qb/Dialogs.h"
#include "qb/RowsModel.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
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
    lvTraders = new QTreeView(this);
    lvTraders->setObjectName(QStringLiteral("lvTraders"));
    lvTraders->setRootIsDecorated(false);
    lvTraders->setUniformRowHeights(true);
    lvTraders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTraders->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view receives its mouse events at the viewport, so a filter on the view itself would
    // miss them.
    lvTraders->viewport()->installEventFilter(this);
    rows->addWidget(lvTraders);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Otherwise Cancel would become the default button on taking the focus, and Enter would press
    // it.
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    rows->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void diaUsers::showEvent(QShowEvent* e) {
    // A dialog hidden and shown again gets another show event; the flag keeps Form_Load to the
    // first.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void diaUsers::setTraders(RowsModel* traders) {
    // The view does not take ownership of the model, so its owner must keep it alive while the
    // dialog uses it.
    traders_ = traders;
    lvTraders->setModel(traders);
}

void diaUsers::Form_Load() {
    if (traders_)
        lvTraders->resizeColumnToContents(0);
}

QString diaUsers::traderAt(const QModelIndex& index) const {
    return index.isValid() ? traders_->text(index.row(), 0) : QString();
}

// Escape goes through the Cancel button so that OnCancel empties userToLoad; QDialog's own
// handling would just reject.
void diaUsers::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool diaUsers::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvTraders->viewport()) {
        // Qt sends press, release, double click, so the row under the first release is known when
        // the double click arrives. A release with Shift, Ctrl or Alt leaves the remembered row as
        // it was.
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() == Qt::LeftButton &&
                !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                lastReleased_ = lvTraders->indexAt(mouse->position().toPoint());
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // A double click away from the rows loads nothing.
            if (lastReleased_.isValid()) {
                editor_.userToLoad = traderAt(lastReleased_);
                editor_.UpdateUser();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void diaUsers::OnOK() {
    // There is no selection model until a model has been set.
    const QModelIndexList chosen = lvTraders->selectionModel()
                                       ? lvTraders->selectionModel()->selectedRows()
                                       : QModelIndexList();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Please pick a user from the list"), vbOKOnly);
        return;
    }
    editor_.userToLoad = traderAt(chosen.first());
    accept();
}

void diaUsers::OnCancel() {
    editor_.userToLoad.clear();
    reject();
}

} // namespace qb
