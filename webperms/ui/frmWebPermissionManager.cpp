/*
 * Shows web users and groups as a tree, lets nodes be searched for and chosen, and opens an editor
 * on the choice. RefreshAll starts a read, and TakeRefresh moves its result into web and the tree
 * model. The chosen nodes are kept as keys in tvwNodeCol and drawn through the model's colours,
 * while the view's current index separately decides what Edit opens. A mouse press passes through
 * eventFilter first, which sets blCtrlSel, and then reaches ToggleNodeSelection, which reads that
 * flag, so the flag must be set before the toggle runs.
 */
#include "qb/frmWebPermissionManager.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/NamedControls.h"
#include "qb/WebBoxes.h"
#include "qb/WebOperations.h"
#include "qb/WindowFinish.h"
#include "qb/WindowWork.h"
#include "qb/frmWebPermissionEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qb {

namespace {

const QColor kUserMark(100, 100, 255);
const QColor kGroupMark(250, 250, 100);

QPushButton* sizedButton(QWidget* parent, const char* name, const QString& caption) {
    QPushButton* b = CommandButton(parent, name, caption);
    b->setMinimumSize(73, 33);
    return b;
}

// A failure of the load in the web's own box.
void ShowWrong(const DbFailure& failure) {
    ShowWebError(QStringLiteral("Wrong"), failure);
}

} // namespace

frmWebPermissionManager::frmWebPermissionManager(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), treeModel_(new WebTreeModel(this)),
      work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmWebPermissionManager"));
    setWindowTitle(QStringLiteral("Permission Manager"));
    resize(440, 620);

    Label1 = new QLabel(QStringLiteral("Search for Object:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearchObject = new QLineEdit(this);
    txtSearchObject->setObjectName(QStringLiteral("txtSearchObject"));
    txtSearchObject->setFont(QFont(QStringLiteral("Tahoma"), 10));
    txtSearchObject->installEventFilter(this);
    cmdGO = sizedButton(this, "cmdGO", QStringLiteral("GO"));
    // Overrides the 73 by 33 minimum that sizedButton has just set, so this call has to follow it.
    cmdGO->setMinimumSize(41, 17);
    trvHierarchy = new QTreeView(this);
    trvHierarchy->setObjectName(QStringLiteral("trvHierarchy"));
    trvHierarchy->setHeaderHidden(true);
    trvHierarchy->setUniformRowHeights(true);
    // The view's own selection is off because the highlight is painted by setHighlighted through
    // the model. The current index still moves with clicks, and currentNode relies on that.
    trvHierarchy->setSelectionMode(QAbstractItemView::NoSelection);
    trvHierarchy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvHierarchy->setModel(treeModel_);
    // A scroll area receives its mouse events on the viewport, so the filter has to be installed
    // there and not on the tree itself.
    trvHierarchy->viewport()->installEventFilter(this);
    cmdCreateNew = sizedButton(this, "cmdCreateNew", QStringLiteral("Create New"));
    cmdEdit = sizedButton(this, "cmdEdit", QStringLiteral("Edit"));
    cmdFresh = sizedButton(this, "cmdFresh", QStringLiteral("Refresh"));
    cmdCancel = sizedButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearchObject, 1);
    search->addWidget(cmdGO);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdCreateNew, cmdEdit, cmdFresh, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(trvHierarchy, 1);
    layout->addLayout(buttons);

    connect(cmdGO, &QPushButton::clicked, this, [this] { Search(); });
    connect(cmdFresh, &QPushButton::clicked, this, [this] {
        // RefreshAll drops only the chosen keys, so the model in web is emptied here before the
        // new read starts.
        ClearData();
        RefreshAll();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCreateNew, &QPushButton::clicked, this, [this] { CreateNew(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { Edit(); });
    // By the time pressed is emitted, eventFilter has already seen the mouse press and set
    // blCtrlSel for it.
    connect(trvHierarchy, &QTreeView::pressed, this,
            [this](const QModelIndex& index) { ToggleNodeSelection(treeModel_->nodeOf(index)); });

    // Load: the web database is reached by the refresh's operation.
    editor_ = new frmWebPermissionEdit(session_, web);
    forms::Finish(session_, *editor_);
    RefreshAll();
}

// The editor is created without a parent widget, so Qt's parent-child cleanup is not relied on and
// it is deleted here.
frmWebPermissionManager::~frmWebPermissionManager() {
    if (editor_)
        editor_->deleteLater();
}

// Callers treat a negative result as no current node.
int frmWebPermissionManager::currentNode() const {
    return treeModel_->nodeOf(trvHierarchy->currentIndex());
}

void frmWebPermissionManager::ClearData() {
    web.ClearData();
    tvwNodeCol.clear();
}

// Forgets the chosen keys, then hands work_ the controls involved, the read and the step that
// takes its outcome. The access data is captured by value when the read starts, so the reading
// lambda does not use session_ or the window.
void frmWebPermissionManager::RefreshAll() {
    tvwNodeCol.clear();
    work_->start(
        {cmdFresh, cmdCreateNew, cmdEdit, cmdGO, trvHierarchy},
        [access = Access::Of(session_)] { return ReadWebPermissions(access); },
        [this](Outcome<WebPermissionsRead> read) { TakeRefresh(read); });
}

// Passes Show an ordered list of steps. webUnreached_ is reset first so that only an Open failure
// of this very read leaves it true for closeEvent. The old tree is cleared before the step that
// shows the new one, and Edit stays disabled until a node is clicked or found. Some steps capture
// read by reference, so they must not outlive this call.
void frmWebPermissionManager::TakeRefresh(Outcome<WebPermissionsRead>& read) {
    Show(read, ShowWrong,
         {[this] { webUnreached_ = false; },
          ShownIn(WebLoadPart::Open,
                  [this](const DbFailure& unopened) {
                      webUnreached_ = true;
                      ShowWebDBOpenError(unopened.number, unopened.description);
                  }),
          [&] { web = std::move(read.value().model); }, ShownIn(WebLoadPart::Users, ShowWrong),
          ShownIn(WebLoadPart::Groups, ShowWrong), ShownIn(WebLoadPart::Maps, ShowWrong),
          [this] {
              cmdCreateNew->setEnabled(true);
              cmdEdit->setEnabled(false);
              treeModel_->clear();
          },
          // A tree that failed is empty: the window shows no tree.
          ShownIn(WebLoadPart::Tree, ShowWrong), [&] { ShowTree(std::move(read.value().tree)); }});
}

// Opens the root, node 0, and its direct children, so the first three levels are visible. An empty
// tree returns early because it has no node 0 to expand.
void frmWebPermissionManager::ShowTree(IndexedWebTree tree) {
    treeModel_->setTree(std::move(tree));
    if (treeModel_->nodeCount() == 0)
        return;
    const QModelIndex root = treeModel_->indexOfNode(0);
    trvHierarchy->expand(root);
    for (int row = 0; row < treeModel_->rowCount(root); ++row)
        trvHierarchy->expand(treeModel_->index(row, 0, root));
}

// Rewrites the typed text in the form WebName gives it, so that Search looks up that form.
void frmWebPermissionManager::searchTextLostFocus() {
    txtSearchObject->setText(WebName(txtSearchObject->text()));
}

void frmWebPermissionManager::Search() {
    const QString text = txtSearchObject->text();
    // Empty text skips the lookup and ends at the message below, as an unknown name does. The GO
    // button can get here with an empty box; the Enter key cannot.
    if (const int n = text.isEmpty() ? -1 : treeModel_->nodeLabelled(text); n >= 0) {
        if (text == QLatin1String("ROOT"))
            return;
        // Climbs from the found node and stops before node 0. For a node whose parent is 7, with 7
        // directly under the root, only 7 is expanded.
        for (int up = treeModel_->parentNode(n); up > 0; up = treeModel_->parentNode(up))
            trvHierarchy->expand(treeModel_->indexOfNode(up));
        const QModelIndex found = treeModel_->indexOfNode(n);
        trvHierarchy->setCurrentIndex(found);
        trvHierarchy->scrollTo(found);
        // Found is chosen, as by a plain click, so Edit acts on it.
        blCtrlSel = false;
        ToggleNodeSelection(n);
        cmdEdit->setEnabled(true);
        // Must come after ToggleNodeSelection, which would otherwise paint the highlight over the
        // mark. The node's key is in tvwNodeCol by now, so the next plain choice also resets this
        // colour.
        treeModel_->setColours(n, IsUserKey(treeModel_->key(n)) ? kUserMark : kGroupMark,
                               QApplication::palette().color(QPalette::Text));
        return;
    }
    MsgBox(QStringLiteral("There are no match to your search, change and try again ! "),
           vbOKOnly + vbInformation, QStringLiteral("Info !"));
}

void frmWebPermissionManager::setHighlighted(int node, bool on) {
    const QPalette palette = QApplication::palette();
    if (on)
        treeModel_->setColours(node, palette.color(QPalette::Highlight),
                               palette.color(QPalette::HighlightedText));
    else
        treeModel_->setColours(node, palette.color(QPalette::Base), palette.color(QPalette::Text));
}

// Without blCtrlSel, the old choice is unpainted and replaced by node, or by nothing when node is
// negative. With it, node is added to or removed from the choice. Keys are stored instead of node
// numbers and looked up again here, and a key the model no longer knows is skipped.
void frmWebPermissionManager::ToggleNodeSelection(int node) {
    if (!blCtrlSel) {
        for (const QString& key : std::as_const(tvwNodeCol))
            if (const int n = treeModel_->nodeOfKey(key); n >= 0)
                setHighlighted(n, false);
        tvwNodeCol.clear();
        if (node >= 0) {
            setHighlighted(node, true);
            tvwNodeCol.append(treeModel_->key(node));
        }
        return;
    }
    if (node < 0)
        return;
    const QString key = treeModel_->key(node);
    // The set decides, not the colour: a search mark may have painted over the highlight.
    if (tvwNodeCol.contains(key)) {
        // Ctrl cannot remove the last chosen node: with one key left the press changes nothing,
        // with two the pressed one goes.
        if (tvwNodeCol.size() < 2)
            return;
        setHighlighted(node, false);
        tvwNodeCol.removeOne(key);
        // The press has made this node current although it is no longer chosen. Clearing the
        // current index keeps Edit from opening the node just removed; NoUpdate leaves the
        // selection alone.
        if (currentNode() == node)
            trvHierarchy->selectionModel()->setCurrentIndex(QModelIndex(),
                                                            QItemSelectionModel::NoUpdate);
        return;
    }
    setHighlighted(node, true);
    tvwNodeCol.append(key);
}

// Returning true consumes the event, and false lets the watched widget handle it as usual.
bool frmWebPermissionManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSearchObject) {
        if (event->type() == QEvent::FocusOut) {
            searchTextLostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !txtSearchObject->text().isEmpty()) {
                // Enter does not move the focus out of the box, so the conversion done on FocusOut
                // has to be run here before searching.
                searchTextLostFocus();
                if (!work_->busy()) // the tree is being read again
                    Search();
                return true;
            }
        }
        return false;
    }
    if (watched == trvHierarchy->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex at = trvHierarchy->indexAt(mouse->position().toPoint());
            const bool ctrlOnly = (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                         Qt::AltModifier)) == Qt::ControlModifier;
            // Only Ctrl by itself on a node extends the choice. Ctrl+Shift, or Ctrl beside the
            // nodes, counts as a plain press and clears the old highlight at once.
            blCtrlSel = at.isValid() && ctrlOnly;
            if (!blCtrlSel)
                ToggleNodeSelection(-1);
            if (!at.isValid()) {
                // A press beside the nodes keeps the tree's current node.
                cmdEdit->setEnabled(true);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            cmdEdit->setEnabled(true);
        }
    }
    return false;
}

void frmWebPermissionManager::CreateNew() {
    if (!editor_)
        return;
    editor_->bEdit = false;
    editor_->ShowEditor();
}

// The current node picks the tab: a user key opens tab 0 with its label as user, any other node
// opens tab 1 with its label as group, and no current node opens tab 1 with neither set. For a
// user, the labels of the chosen nodes still found in the model also go into userList, after
// Clearusers has run.
void frmWebPermissionManager::Edit() {
    if (!editor_)
        return;
    editor_->bEdit = true;
    editor_->Clearusers();
    int tab = 1;
    if (const int n = currentNode(); n >= 0 && IsUserKey(treeModel_->key(n))) {
        editor_->user = treeModel_->label(n);
        for (const QString& key : std::as_const(tvwNodeCol))
            if (const int h = treeModel_->nodeOfKey(key); h >= 0)
                editor_->userList.append(treeModel_->label(h));
        tab = 0;
    } else if (n >= 0) {
        editor_->group = treeModel_->label(n);
    }
    editor_->ShowEditor(tab);
}

void frmWebPermissionManager::closeEvent(QCloseEvent* event) {
    // The cleanup runs once, even if the window is closed again later; the close itself is
    // accepted each time.
    if (!unloaded_) {
        unloaded_ = true;
        ClearData();
        treeModel_->clear();
        if (editor_)
            editor_->Unload();
        // Each operation closes its own connection: only a database the last
        // refresh could not reach has nothing to close.
        if (webUnreached_)
            ShowWebError(
                QStringLiteral("Cannot disconnect from the web database."),
                RuntimeError(
                    3704, QStringLiteral("Operation is not allowed when the object is closed.")));
    }
    event->accept();
}

} // namespace qb
