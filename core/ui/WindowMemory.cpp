#include "qb/WindowMemory.h"

#include "qb/Forms.h"
#include "qb/cRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace qb {

namespace {

const char* const kPlacePutBack = "qbPlacePutBack";
const char* const kListPutBack = "qbListPutBack";
const char* const kListTouched = "qbListTouched";

// Windows whose place their own code sets as they open.
bool PlacesItself(const QWidget* window) {
    return window->objectName() == QLatin1String("frmPrompt") ||
           window->objectName() == QLatin1String("frmPleaseWait");
}

bool IsRemembered(const QWidget* widget) {
    return widget && widget->isWindow() && forms::IsConsoleWindowName(widget->objectName());
}

bool HasFixedSize(const QWidget* window) {
    return window->minimumSize() == window->maximumSize() ||
           window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

QHeaderView* ColumnsOf(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    return nullptr;
}

// ---------------------------------------------------------------- texts kept

// "x,y,width,height" of the window's normal place, ",1" added when maximized.
QString PlaceText(const QRect& place, bool maximized) {
    return QStringLiteral("%1,%2,%3,%4")
               .arg(place.x())
               .arg(place.y())
               .arg(place.width())
               .arg(place.height()) +
           (maximized ? QStringLiteral(",1") : QString());
}

QList<int> Numbers(const QString& text) {
    QList<int> numbers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok)
            return {};
        numbers.append(number);
    }
    return numbers;
}

QString NumbersText(const QList<int>& numbers) {
    QStringList parts;
    for (int number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(','));
}

// A list as "widths=..;order=..;sort=column,a|d": widths and the shown order
// by column, the sort only where the list shows one.
QString ListText(QHeaderView& header) {
    QList<int> widths, order;
    // A hidden column, and a last one that stretches to the list's edge, take
    // no width of their own.
    const int stretched =
        header.stretchLastSection() ? header.logicalIndex(header.count() - 1) : -1;
    for (int column = 0; column < header.count(); ++column)
        widths.append(
            header.isSectionHidden(column) || column == stretched ? 0 : header.sectionSize(column));
    for (int place = 0; place < header.count(); ++place)
        order.append(header.logicalIndex(place));
    QString text = QStringLiteral("widths=") + NumbersText(widths) + QStringLiteral(";order=") +
                   NumbersText(order);
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() >= 0 &&
        header.sortIndicatorSection() < header.count())
        text += QStringLiteral(";sort=%1,%2")
                    .arg(header.sortIndicatorSection())
                    .arg(header.sortIndicatorOrder() == Qt::AscendingOrder ? QLatin1Char('a')
                                                                           : QLatin1Char('d'));
    return text;
}

struct ListState {
    QList<int> widths;
    QList<int> order;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

ListState ReadListText(const QString& text) {
    ListState state;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (name == QLatin1String("widths"))
            state.widths = Numbers(value);
        else if (name == QLatin1String("order"))
            state.order = Numbers(value);
        else if (name == QLatin1String("sort")) {
            const QList<int> sort = Numbers(value.section(QLatin1Char(','), 0, 0));
            if (sort.size() == 1) {
                state.sortColumn = sort.first();
                state.sortOrder =
                    value.endsWith(QLatin1Char('d')) ? Qt::DescendingOrder : Qt::AscendingOrder;
            }
        }
    }
    return state;
}

bool IsOrderOf(const QList<int>& order, int count) {
    if (order.size() != count)
        return false;
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        if (sorted[i] != i)
            return false;
    return true;
}

// A model whose rows follow sort(): a sorting proxy.
bool SortsOnRequest(const QAbstractItemModel* model) {
    return model &&
           (model->inherits("QSortFilterProxyModel") || model->inherits("qb::RowsSortProxy"));
}

void PutListBack(QAbstractItemView& view, QHeaderView& header, const ListState& state) {
    const int count = header.count();
    if (state.widths.size() == count)
        for (int column = 0; column < count; ++column)
            if (state.widths[column] > 0 && !header.isSectionHidden(column))
                header.resizeSection(column, state.widths[column]);
    if (IsOrderOf(state.order, count))
        for (int place = 0; place < count; ++place)
            header.moveSection(header.visualIndex(state.order[place]), place);
    if (state.sortColumn < 0 || state.sortColumn >= count || !header.isSortIndicatorShown())
        return;
    if (auto* tree = qobject_cast<QTreeView*>(&view); tree && tree->isSortingEnabled())
        tree->sortByColumn(state.sortColumn, state.sortOrder);
    else if (auto* table = qobject_cast<QTableView*>(&view); table && table->isSortingEnabled())
        table->sortByColumn(state.sortColumn, state.sortOrder);
    else if (SortsOnRequest(view.model())) {
        view.model()->sort(state.sortColumn, state.sortOrder);
        header.setSortIndicator(state.sortColumn, state.sortOrder);
    }
    // Other lists sort by their window's own rule; their sort starts as the window sets it.
}

// ---------------------------------------------------------------- the memory

class WindowMemory : public QObject {
public:
    explicit WindowMemory(std::function<QString()> administrator, QObject* parent)
        : QObject(parent), administrator_(std::move(administrator)) {}

    QString section() const { return AdministratorSection(administrator_(), kWindows); }

    static QString listName(const QAbstractItemView& view) {
        if (view.objectName().isEmpty())
            return {};
        return view.window()->objectName() + QLatin1Char('.') + view.objectName();
    }

    void putBackPlace(QWidget& window) {
        const QList<int> saved =
            Numbers(ReadUserSetting(section(), window.objectName(), QString()));
        if (saved.size() < 4 || saved.size() > 5 || saved[2] <= 0 || saved[3] <= 0)
            return;
        const QRect wanted(saved[0], saved[1], saved[2], saved[3]);
        QScreen* screen = QGuiApplication::screenAt(wanted.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const bool fixed = HasFixedSize(&window);
        const QRect place = PlaceOnScreen(fixed ? QRect(wanted.topLeft(), window.size()) : wanted,
                                          screen->availableGeometry(), fixed);
        if (!fixed)
            window.resize(place.size());
        window.move(place.topLeft());
        if (!fixed && saved.size() == 5 && saved[4] == 1 &&
            window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }

    void putBackList(QAbstractItemView& view) {
        QHeaderView* header = ColumnsOf(&view);
        const QString name = listName(view);
        if (!header || name.isEmpty())
            return;
        const QString text = ReadUserSetting(section(), name, QString());
        if (text.isEmpty())
            return;
        const ListState state = ReadListText(text);
        if (state.widths.size() == header->count()) {
            PutListBack(view, *header, state);
            return;
        }
        // The columns come with the rows: put back once they are all there.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(header, &QHeaderView::sectionCountChanged, &view,
                           [&view, header, state, waiting](int, int count) {
                               if (count != state.widths.size())
                                   return;
                               disconnect(*waiting);
                               PutListBack(view, *header, state);
                           });
    }

    void putBackLists(QWidget& window) {
        for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
            if (view->window() == &window && view->isVisible())
                putBackList(*view);
    }

    void save(QWidget& window) {
        QList<QPair<QString, QString>> values;
        if (!PlacesItself(&window) && window.property(kPlacePutBack).toBool()) {
            const QRect normal = window.isMaximized() || window.isMinimized()
                                     ? window.normalGeometry()
                                     : QRect(window.pos(), window.size());
            if (normal.isValid())
                values.append({window.objectName(), PlaceText(normal, window.isMaximized())});
        }
        for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
            QHeaderView* header = ColumnsOf(view);
            const QString name = listName(*view);
            if (header && !name.isEmpty() && view->property(kListTouched).toBool())
                values.append({name, ListText(*header)});
        }
        // The durable write waits on the disk: never on the GUI thread.
        WriteUserSettingsLater(section(), values);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            shown(qobject_cast<QWidget*>(watched));
            break;
        case QEvent::Hide:
            if (auto* window = qobject_cast<QWidget*>(watched);
                IsRemembered(window) && !event->spontaneous())
                save(*window);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            markTouched(watched);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char* kWindows = "Windows";

    void shown(QWidget* widget) {
        if (!widget)
            return;
        if (IsRemembered(widget)) {
            if (!widget->property(kPlacePutBack).toBool()) {
                widget->setProperty(kPlacePutBack, true);
                if (!PlacesItself(widget))
                    putBackPlace(*widget);
            }
            return;
        }
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view || !IsRemembered(view->window()) || view->property(kListPutBack).toBool())
            return;
        view->setProperty(kListPutBack, true);
        putBackList(*view);
    }

    // A click or drag on a list's column titles: the administrator's own widths,
    // order or sort, kept from then on.
    static void markTouched(QObject* watched) {
        QObject* parent = watched->parent();
        auto* header = qobject_cast<QHeaderView*>(watched);
        if (!header && parent)
            header = qobject_cast<QHeaderView*>(parent);
        if (!header || header->orientation() != Qt::Horizontal)
            return;
        if (auto* view = qobject_cast<QAbstractItemView*>(header->parent()))
            view->setProperty(kListTouched, true);
    }

    std::function<QString()> administrator_;
};

const QString kObjectName = QStringLiteral("qbWindowMemory");
constexpr int kFlushAtRemoveMs = 10000;

WindowMemory* Installed() {
    if (!qApp)
        return nullptr;
    return qApp->findChild<WindowMemory*>(kObjectName, Qt::FindDirectChildrenOnly);
}

} // namespace

void InstallWindowMemory(std::function<QString()> administrator) {
    if (!qApp || Installed())
        return;
    auto* memory = new WindowMemory(std::move(administrator), qApp);
    memory->setObjectName(kObjectName);
    qApp->installEventFilter(memory);
}

void RemoveWindowMemory() {
    delete Installed();
    FlushUserSettings(kFlushAtRemoveMs);
}

void PutBackRemembered(QWidget* window) {
    WindowMemory* memory = Installed();
    if (!memory || !window || !IsRemembered(window))
        return;
    if (!PlacesItself(window))
        memory->putBackPlace(*window);
    memory->putBackLists(*window);
}

std::optional<std::pair<int, Qt::SortOrder>> RememberedSort(QAbstractItemView* view) {
    WindowMemory* memory = Installed();
    QHeaderView* header = view ? ColumnsOf(view) : nullptr;
    const QString name = view ? WindowMemory::listName(*view) : QString();
    if (!memory || !header || name.isEmpty())
        return std::nullopt;
    const ListState state = ReadListText(ReadUserSetting(memory->section(), name, QString()));
    if (state.sortColumn < 0 || state.sortColumn >= header->count())
        return std::nullopt;
    return std::pair{state.sortColumn, state.sortOrder};
}

void RememberNow(QWidget* window) {
    if (WindowMemory* memory = Installed(); memory && IsRemembered(window))
        memory->save(*window);
}

QRect PlaceOnScreen(const QRect& saved, const QRect& available, bool fixedSize) {
    QSize size = saved.size();
    if (!fixedSize)
        size = size.boundedTo(available.size());
    const int x =
        std::max(available.left(), std::min(saved.x(), available.right() + 1 - size.width()));
    const int y =
        std::max(available.top(), std::min(saved.y(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

} // namespace qb
