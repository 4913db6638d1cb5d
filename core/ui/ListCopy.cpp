#include "qb/ListCopy.h"
#include "qb/ApplicationFilter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTreeView>

#include <memory>

namespace qb {

namespace {

const char* const kCopyButton = "qbListCopyButton";
const char* const kOwnCopy = "qbListOwnCopy";

// The lists of drop-downs, calendars and completers are parts of their boxes.
bool IsConsoleList(const QAbstractItemView* list) {
    if (list->window()->windowType() == Qt::Popup)
        return false;
    for (const QWidget* up = list->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up))
            return false;
    return true;
}

QAbstractItemView* ListOfViewport(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* list = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    return list && list->viewport() == widget && IsConsoleList(list) ? list : nullptr;
}

const QHeaderView* ColumnHeader(const QAbstractItemView& list) {
    if (const auto* table = qobject_cast<const QTableView*>(&list))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(&list))
        return tree->header();
    return nullptr;
}

// The model's columns in their order on the screen, hidden ones left out.
QList<int> ShownColumns(const QAbstractItemView& list) {
    const QHeaderView* header = ColumnHeader(list);
    if (!header)
        return {0};
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && header->sectionSize(logical) > 0)
            columns.append(logical);
    }
    return columns;
}

bool RowHidden(const QAbstractItemView& list, int row, const QModelIndex& parent) {
    if (const auto* table = qobject_cast<const QTableView*>(&list))
        return table->isRowHidden(row);
    if (const auto* tree = qobject_cast<const QTreeView*>(&list))
        return tree->isRowHidden(row, parent);
    return false;
}

// Each row's first cell in the order the list shows them (a tree's expanded rows).
void AddShownRows(const QAbstractItemView& list, const QModelIndex& parent,
                  QList<QModelIndex>& rows) {
    QAbstractItemModel* model = list.model();
    while (model->canFetchMore(parent))
        model->fetchMore(parent);
    const auto* tree = qobject_cast<const QTreeView*>(&list);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (RowHidden(list, row, parent))
            continue;
        const QModelIndex first = model->index(row, 0, parent);
        rows.append(first);
        if (tree && tree->isExpanded(first))
            AddShownRows(list, first, rows);
    }
}

QString HeadingLine(const QAbstractItemView& list, const QList<int>& columns) {
    const QHeaderView* header = ColumnHeader(list);
    const auto* tree = qobject_cast<const QTreeView*>(&list);
    if (!header || header->isHidden() || (tree && tree->isHeaderHidden()))
        return {};
    QStringList titles;
    for (int column : columns)
        titles.append(
            list.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
    return titles.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

QAbstractButton* CopyButton(const QAbstractItemView* list) {
    return list->property(kCopyButton).value<QPointer<QAbstractButton>>();
}

void CopyFrom(QAbstractItemView* list) {
    if (list->property(kOwnCopy).toBool()) {
        // The list's own Ctrl+C, as the keyboard gives it.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_C, Qt::ControlModifier, QString(QChar(char16_t(3))));
            QCoreApplication::sendEvent(list, &key);
        }
        return;
    }
    if (QAbstractButton* button = CopyButton(list)) {
        if (button->isEnabled())
            button->click();
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ListCopyText(*list));
}

bool CanCopy(const QAbstractItemView* list) {
    if (list->property(kOwnCopy).toBool())
        return true;
    const QAbstractButton* button = CopyButton(list);
    return button ? button->isEnabled() : list->model() != nullptr;
}

void ShowCopyMenu(QAbstractItemView* list, const QPoint& where) {
    auto menu = std::make_unique<QMenu>(list);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(CanCopy(list));
    QPointer<QAbstractItemView> guard(list);
    QObject::connect(copy, &QAction::triggered, list, [guard] {
        if (guard)
            CopyFrom(guard);
    });
    menu->exec(where);
}

// Moves the focus on from the list as Tab or Shift+Tab would.
void LeaveList(QAbstractItemView* list, bool back) {
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(list, &tab);
}

bool IsTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

bool IsBackTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
}

class ListCopy : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (auto* list = qobject_cast<QAbstractItemView*>(watched); list && IsConsoleList(list))
                return key(list, static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::ContextMenu:
            if (QAbstractItemView* list = ListOfViewport(watched);
                list && list->contextMenuPolicy() == Qt::DefaultContextMenu) {
                ShowCopyMenu(list, static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    static bool key(QAbstractItemView* list, QKeyEvent* key) {
        const bool copy = key->matches(QKeySequence::Copy) && !list->property(kOwnCopy).toBool();
        const bool ctrlTab = IsTab(key) && (key->modifiers() & Qt::ControlModifier);
        if (key->type() == QEvent::ShortcutOverride) {
            // Ahead of any shortcut of the window.
            if (copy || ctrlTab)
                key->accept();
            return false;
        }
        if (copy) {
            CopyFrom(list);
            return true;
        }
        if (ctrlTab) {
            LeaveList(list, IsBackTab(key));
            return true;
        }
        if (IsTab(key))
            list->setTabKeyNavigation(false);
        return false;
    }
};

} // namespace

void InstallListCopy() {
    InstallApplicationFilter<ListCopy>(QStringLiteral("qbListCopy"));
}

void SetListCopyButton(QAbstractItemView* list, QAbstractButton* button) {
    list->setProperty(kCopyButton, QVariant::fromValue(QPointer<QAbstractButton>(button)));
}

void LeaveCopyToList(QAbstractItemView* list) {
    list->setProperty(kOwnCopy, true);
}

bool LeavesCopyToList(const QAbstractItemView* list) {
    return list->property(kOwnCopy).toBool();
}

QString ListCopyText(const QAbstractItemView& list) {
    const QAbstractItemModel* model = list.model();
    if (!model)
        return {};
    const QList<int> columns = ShownColumns(list);
    QList<QModelIndex> rows;
    AddShownRows(list, list.rootIndex(), rows);
    QSet<QPersistentModelIndex> chosen;
    if (const QItemSelectionModel* selection = list.selectionModel())
        for (const QModelIndex& index : selection->selectedIndexes())
            chosen.insert(index.siblingAtColumn(0));
    QString text = HeadingLine(list, columns);
    for (const QModelIndex& row : std::as_const(rows)) {
        if (!chosen.isEmpty() && !chosen.contains(row))
            continue;
        QStringList cells;
        for (int column : columns)
            cells.append(row.siblingAtColumn(column).data(Qt::DisplayRole).toString().trimmed());
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace qb
