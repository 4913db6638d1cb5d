/*
 * Lets the user pick several trader ids and returns them as one comma-separated text. The
 * constructor builds the window and loads the ids, so the dialog is ready for exec at once. Typing
 * in the search box scrolls the list, and Enter or Space there selects an id typed in full. OK
 * leaves the ids in Value with iResult 1; leaving in another way clears Value and sets iResult to
 * 2.
 */
#include "qb/frmAvailableUserList.h"

#include "DialogLook.h"
#include "qb/KeyTyping.h"
#include "qb/Session.h"
#include "qb/TextHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

namespace qb {

frmAvailableUserList::frmAvailableUserList(Session& session, QWidget* parent)
    : QDialog(parent, look::kFixedDialog), session_(session) {
    setObjectName(QStringLiteral("frmAvailableUserList"));
    setWindowTitle(QStringLiteral("Users"));
    auto* rows = new QVBoxLayout(this);

    auto* listFrame = new QGroupBox(QStringLiteral("'Copy To' List"), this);
    listFrame->setFont(look::Bold(font(), 9.75));
    auto* listRows = new QVBoxLayout(listFrame);
    traders_ = new QStringListModel(this);
    lstUserList = new QListView(listFrame);
    lstUserList->setObjectName(QStringLiteral("lstUserList"));
    lstUserList->setModel(traders_);
    lstUserList->setUniformItemSizes(true);
    lstUserList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In this mode a plain click adds or removes one row and leaves the others selected, so no
    // Ctrl key is needed.
    lstUserList->setSelectionMode(QAbstractItemView::MultiSelection);
    listRows->addWidget(lstUserList);
    rows->addWidget(listFrame, 1);

    auto* searchFrame = new QGroupBox(QStringLiteral("ID Search"), this);
    auto* searchRows = new QVBoxLayout(searchFrame);
    txtSearch = new QLineEdit(searchFrame);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    TypeInCapitals(txtSearch);
    txtSearch->installEventFilter(this);
    searchRows->addWidget(txtSearch);
    rows->addWidget(searchFrame);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false); // no button answers Enter
        buttons->addWidget(button);
    }
    rows->addLayout(buttons);
    // Whole-number division gives a fixed 203 by 455 pixels.
    setFixedSize(3045 / 15, 6825 / 15);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtSearch_Change(text); });
    // Stands last because it needs the model created above.
    Form_Load();
}

// Starts from the cancelled state, so a caller that reads the results before OK finds no ids.
void frmAvailableUserList::Form_Load() {
    traders_->setStringList(session_.traders.ids());
    iResult = 2;
    Value.clear();
}

// Brings the first id that matches the typed beginning to the top: "AB" is searched as "AB*". The
// selection is untouched, so looking around loses no choice.
void frmAvailableUserList::txtSearch_Change(const QString& text) {
    if (text.isEmpty())
        return;
    const QString pattern = text + QLatin1Char('*');
    const QStringList ids = traders_->stringList();
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (Like(ids[i], pattern)) {
            lstUserList->scrollTo(traders_->index(int(i)), QAbstractItemView::PositionAtTop);
            return;
        }
}

// Unlike the scrolling search this needs the whole id: with AB1 in the list, "AB" selects nothing
// and "AB1" selects that row. Select adds to the selection and does not toggle, so entering the
// same id twice keeps it selected.
void frmAvailableUserList::SelectTypedEntry() {
    const QString text = txtSearch->text();
    if (text.isEmpty())
        return;
    const qsizetype found = traders_->stringList().indexOf(text);
    if (found >= 0)
        lstUserList->selectionModel()->select(traders_->index(int(found)),
                                              QItemSelectionModel::Select);
    // Done whether or not the id was found, so the next id typed replaces this one.
    txtSearch->setFocus();
    txtSearch->selectAll();
}

// Acts on the key press, before the box sees the key, so a Space is not yet part of the text being
// looked up.
bool frmAvailableUserList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtSearch && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The key goes on to the box afterwards: Enter changes nothing, a
        // space replaces the selected text.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            SelectTypedEntry();
    }
    return QDialog::eventFilter(watched, e);
}

void frmAvailableUserList::cmdOK_Click() {
    QModelIndexList chosen = lstUserList->selectionModel()->selectedRows();
    // The selection model promises no order of rows. Sorting by row makes Value follow the list:
    // picking C and then A gives "A,C".
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex& index : chosen)
        ids << index.data().toString();
    // With nothing selected Value is empty, yet iResult is 1. A caller has to read iResult to tell
    // this from a cancel.
    Value = ids.join(QLatin1Char(','));
    iResult = 1;
    done(QDialog::Accepted);
}

void frmAvailableUserList::cmdCancel_Click() {
    Value.clear();
    iResult = 2;
    done(QDialog::Rejected);
}

// Sends Esc and the title bar's close button down the same path as Cancel. cmdCancel_Click ends
// with done and not reject, so the two do not call each other in a circle.
void frmAvailableUserList::reject() {
    cmdCancel_Click();
}

} // namespace qb
