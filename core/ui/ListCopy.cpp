#include "qb/ListCopy.h"
#include "qb/Async.h"
#include "qb/CellTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <vector>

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

QString RowLine(const std::function<QString(int column)>& cell, const QList<int>& columns) {
    QString line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i)
            line += QLatin1Char('\t');
        line += cell(columns[i]).trimmed();
    }
    return line + QStringLiteral("\r\n");
}

// From this many cells on, a list whose model gives its texts to another
// thread (CellTextSource) has its copy text built there.
constexpr qsizetype kCellsCopiedAside = 200000;

// What a copy built off the GUI thread takes from the list: the spans of
// rows chosen (every row when none is) in the shown order, less the hidden
// rows. Nothing here grows with the rows the list shows.
struct CopyAside {
    QString heading;
    QList<int> columns;
    std::vector<std::pair<int, int>> spans; // first and last row, in order, apart
    std::vector<int> hidden;                // in order
    CellTextReader texts;
};

// The chosen rows as spans, merged; none when no row is chosen.
std::vector<std::pair<int, int>> ChosenSpans(const QAbstractItemView& list, int count) {
    std::vector<std::pair<int, int>> spans;
    if (const QItemSelectionModel* selection = list.selectionModel())
        for (const QItemSelectionRange& range : selection->selection())
            if (range.parent() == list.rootIndex() && range.top() < count)
                spans.emplace_back(std::max(0, range.top()), std::min(range.bottom(), count - 1));
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans)
        if (!merged.empty() && span.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    return merged;
}

// A table tells whether it hides rows; a tree is asked row by row.
std::vector<int> HiddenRows(const QAbstractItemView& list, int count) {
    std::vector<int> hidden;
    if (const auto* table = qobject_cast<const QTableView*>(&list);
        table && table->verticalHeader()->hiddenSectionCount() == 0)
        return hidden;
    for (int row = 0; row < count; ++row)
        if (RowHidden(list, row, {}))
            hidden.push_back(row);
    return hidden;
}

// False when the list is short or its model cannot give its texts aside.
bool PlanCopyAside(const QAbstractItemView& list, CopyAside& plan) {
    QAbstractItemModel* model = list.model();
    const auto* source = dynamic_cast<const CellTextSource*>(model);
    if (!source || list.rootIndex().isValid())
        return false;
    while (model->canFetchMore({}))
        model->fetchMore({});
    const int count = model->rowCount();
    plan.columns = ShownColumns(list);
    if (qsizetype(count) * plan.columns.size() < kCellsCopiedAside)
        return false;
    plan.texts = source->cellTexts();
    if (!plan.texts)
        return false;
    plan.heading = HeadingLine(list, plan.columns);
    plan.spans = ChosenSpans(list, count);
    if (plan.spans.empty())
        plan.spans.emplace_back(0, count - 1);
    plan.hidden = HiddenRows(list, count);
    return true;
}

Outcome<QString> BuildCopyText(const CopyAside& plan) {
    QString text = plan.heading;
    constexpr qsizetype kSlice = 4096;
    qsizetype total = 0, done = 0;
    for (const auto& [first, last] : plan.spans)
        total += last - first + 1;
    auto hidden = plan.hidden.begin();
    for (const auto& [first, last] : plan.spans)
        for (int row = first; row <= last; ++row, ++done) {
            if (done % kSlice == 0) {
                if (async::detail::CancelRequested())
                    return Outcome<QString>::Cancelled();
                // Room for the whole text as the first rows foretell it: a
                // long text grown bit by bit is copied again and again.
                if (done == kSlice)
                    text.reserve(text.size() / kSlice * total * 9 / 8);
            }
            while (hidden != plan.hidden.end() && *hidden < row)
                ++hidden;
            if (hidden != plan.hidden.end() && *hidden == row)
                continue;
            text += RowLine([&](int column) { return plan.texts(row, column); }, plan.columns);
        }
    return Outcome<QString>::Done(std::move(text));
}

// The copy being built for a list: a new one, or the list's end, cancels it.
class CopyWork : public QObject {
public:
    explicit CopyWork(QAbstractItemView* list) : QObject(list) {
        setObjectName(QStringLiteral("qbListCopyWork"));
    }
    ~CopyWork() override { handle.cancel(); }
    async::Handle handle;
};

void CopyAsideToClipboard(QAbstractItemView* list, CopyAside plan) {
    delete list->findChild<CopyWork*>(QStringLiteral("qbListCopyWork"), Qt::FindDirectChildrenOnly);
    auto* work = new CopyWork(list);
    work->handle = async::Run(
        work, [plan = std::move(plan)] { return BuildCopyText(plan); },
        [work](Outcome<QString> copied) {
            if (copied.isDone()) {
                QClipboard* clipboard = QApplication::clipboard();
                clipboard->clear();
                clipboard->setText(copied.value());
            }
            work->deleteLater();
        });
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
    if (CopyAside plan; PlanCopyAside(*list, plan)) {
        CopyAsideToClipboard(list, std::move(plan));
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

// Moves the focus on from the list as Tab or Shift+Tab would.
void LeaveList(QAbstractItemView* list, bool back) {
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(list, &tab);
}

const char* const kGiven = "qbListCopyGiven";

QAction* CopyAction(const QAbstractItemView* list) {
    return list->findChild<QAction*>(QStringLiteral("edit-copy"), Qt::FindDirectChildrenOnly);
}

// The right-click menu: the list's Copy, enabled while the list can copy.
void ShowCopyMenu(QAbstractItemView* list, QAction* copy, const QPoint& where) {
    QPointer<QAction> kept(copy);
    QMenu menu(list);
    menu.addAction(copy);
    copy->setEnabled(CanCopy(list));
    menu.exec(list->viewport()->mapToGlobal(where));
    if (kept)
        kept->setEnabled(true); // Ctrl+C is weighed as it is pressed (CopyFrom)
}

// Ctrl+C sent to the list itself, or to its column titles, rather than taken
// by the shortcut of its focus: the list's Copy all the same, never the view's
// copy of one cell.
class CopyKey : public QObject {
public:
    CopyKey(QAction* copy, QAbstractItemView* list) : QObject(copy), copy_(copy), list_(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || LeavesCopyToList(list_) ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        copy_->trigger();
        return true;
    }

private:
    QAction* copy_;
    QAbstractItemView* list_;
};

void GiveCopyAction(QAbstractItemView* list) {
    auto* copy = new QAction(QStringLiteral("&Copy"), list);
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setShortcutContext(Qt::WidgetShortcut);
    if (!LeavesCopyToList(list))
        copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, list, [list] { CopyFrom(list); });
    list->addAction(copy);
    list->installEventFilter(new CopyKey(copy, list));
    if (list->contextMenuPolicy() == Qt::DefaultContextMenu) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, list,
                         [list, copy](const QPoint& where) { ShowCopyMenu(list, copy, where); });
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the list as Tab and Shift+Tab do.
void GiveLeaveActions(QAbstractItemView* list) {
    for (const bool back : {false, true}) {
        auto* leave = new QAction(list);
        leave->setShortcutContext(Qt::WidgetShortcut);
        if (back)
            leave->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
        else
            leave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
        QObject::connect(leave, &QAction::triggered, list, [list, back] { LeaveList(list, back); });
        list->addAction(leave);
    }
}

} // namespace

void GiveListCopy(QAbstractItemView* list) {
    if (!list || list->property(kGiven).toBool() || !IsConsoleList(list))
        return;
    list->setProperty(kGiven, true);
    if (auto* header = qobject_cast<QHeaderView*>(list)) {
        // Column titles copy their list.
        auto* owner = qobject_cast<QAbstractItemView*>(header->parentWidget());
        GiveListCopy(owner);
        if (QAction* copy = owner ? CopyAction(owner) : nullptr)
            header->installEventFilter(copy->findChild<CopyKey*>());
        return;
    }
    list->setTabKeyNavigation(false);
    GiveCopyAction(list);
    GiveLeaveActions(list);
}

void GiveListsCopy(QWidget* window) {
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        GiveListCopy(list);
}

void SetListCopyButton(QAbstractItemView* list, QAbstractButton* button) {
    list->setProperty(kCopyButton, QVariant::fromValue(QPointer<QAbstractButton>(button)));
    GiveListCopy(list);
}

void LeaveCopyToList(QAbstractItemView* list) {
    list->setProperty(kOwnCopy, true);
    GiveListCopy(list);
    if (QAction* copy = CopyAction(list))
        copy->setShortcut({});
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
        text += RowLine(
            [&row](int column) {
                return row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
            },
            columns);
    }
    return text;
}

} // namespace qb
