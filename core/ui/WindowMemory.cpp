/*
 * Keeps window places and list layouts per administrator in the user settings and puts them back
 * as windows show. RememberWindow gives the window a WidgetMemory and its lists a ListMemory each;
 * both are child objects that filter events and are found again by object name. The first showing
 * restores the place, and hiding by the program saves place and lists together. Values are Qt's
 * saved state in Base64; text that does not decode is read in the older form and replaced at the
 * next save. The administrator is asked anew at each read and write.
 */
#include "qb/WindowMemory.h"

#include "qb/Forms.h"
#include "qb/cRegistry.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QDataStream>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace qb {

namespace {

using Values = QList<QPair<QString, QString>>;
using Administrator = std::function<QString()>;

const QString kWidgetMemory = QStringLiteral("qbWindowMemory");
const QString kListMemory = QStringLiteral("qbListMemory");

// Windows whose place their own code sets as they open.
bool PlacesItself(const QWidget& window) {
    // The place of these windows is neither put back nor saved, but their lists are remembered
    // like others.
    return window.objectName() == QLatin1String("frmPrompt") ||
           window.objectName() == QLatin1String("frmPleaseWait");
}

bool IsConsoleWindow(const QWidget* widget) {
    return widget && widget->isWindow() && forms::IsConsoleWindowName(widget->objectName());
}

bool HasFixedSize(const QWidget& window) {
    return window.minimumSize() == window.maximumSize() ||
           window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Null for other kinds of view; a ListMemory on such a view neither restores nor saves.
QHeaderView* ColumnsOf(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    return nullptr;
}

QString SectionOf(const Administrator& administrator) {
    return AdministratorSection(administrator ? administrator() : QString(),
                                QStringLiteral("Windows"));
}

// Qt's own forms (saveGeometry, saveState) kept as text.
QString AsText(const QByteArray& state) {
    return QString::fromLatin1(state.toBase64());
}

// The state a value keeps in Qt's form; none for an older console's text,
// which has commas, semicolons or "=" inside.
std::optional<QByteArray> QtForm(const QString& text) {
    // Strict decoding is what tells the two forms apart: "10,20,300,400" fails at its first comma.
    // A lenient decoder would skip the commas and hand back meaningless bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// Where the window's frame was, the first place saveGeometry() keeps (after
// its magic number and version).
std::optional<QPoint> FrameTopLeft(const QByteArray& state) {
    constexpr quint32 kGeometryMagic = 0x1D9D0CB;
    QDataStream stream(state);
    // saveGeometry() writes its stream in this version, so the rectangle has to be read the same
    // way. Data that is too short or starts with another number gives no point, and the caller
    // takes the window's present position.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    if (stream.status() != QDataStream::Ok || magic != kGeometryMagic)
        return std::nullopt;
    return frame.topLeft();
}

// ------------------------------------------- values an older console kept

QList<int> Numbers(const QString& text) {
    // One bad part voids the whole list, as the numbers count by position: "10,x,30" gives
    // nothing, while "10, 20,,30" gives 10, 20 and 30.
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

// "widths=..;order=..;sort=column,a|d": widths and the shown order by column,
// the sort only where the list showed one.
struct OldList {
    QList<int> widths;
    // Indexed by place, holding the column shown there: 2,0,1 shows column 2 first.
    QList<int> order;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// "widths=80,120;order=1,0;sort=1,d" gives widths 80 and 120, column 1 shown before column 0, and
// column 1 sorted descending. Unknown names are skipped, and a missing sort leaves the column at
// -1.
OldList ReadOldList(const QString& text) {
    OldList state;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (name == QLatin1String("widths"))
            state.widths = Numbers(value);
        else if (name == QLatin1String("order"))
            state.order = Numbers(value);
        else if (name == QLatin1String("sort")) {
            // Only the part before the comma is parsed; with the letter included, Numbers() would
            // return nothing.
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

// True when the list holds each column from 0 to count - 1 exactly once: 2,0,1 passes for three
// columns, 0,0,2 does not. Moving sections relies on this.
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

// ------------------------------------------------------------ lists

// A model whose rows follow sort(): a sorting proxy.
bool SortsOnRequest(const QAbstractItemModel* model) {
    // Compares class names along the inheritance chain, so models derived from these count too.
    return model &&
           (model->inherits("QSortFilterProxyModel") || model->inherits("qb::RowsSortProxy"));
}

// Sorts a list that sorts itself as it was kept; false for a list that sorts
// by its window's own rule (its sort starts as the window sets it).
bool SortAsKept(QAbstractItemView& view, QHeaderView& header, int column, Qt::SortOrder order) {
    // A kept column may no longer exist, and -1 means none was kept; a header without a sort
    // indicator takes no kept sort either.
    if (column < 0 || column >= header.count() || !header.isSortIndicatorShown())
        return false;
    if (auto* tree = qobject_cast<QTreeView*>(&view); tree && tree->isSortingEnabled())
        tree->sortByColumn(column, order);
    else if (auto* table = qobject_cast<QTableView*>(&view); table && table->isSortingEnabled())
        table->sortByColumn(column, order);
    else if (SortsOnRequest(view.model())) {
        // The view does not sort on its own here, so the model is sorted directly and the
        // indicator set to match.
        view.model()->sort(column, order);
        header.setSortIndicator(column, order);
    } else {
        return false;
    }
    return true;
}

void PutOldListBack(QAbstractItemView& view, QHeaderView& header, const OldList& state) {
    const int count = header.count();
    // Widths of another number of columns belong to another layout and are ignored, as is a width
    // of 0 or less.
    if (state.widths.size() == count)
        for (int column = 0; column < count; ++column)
            if (state.widths[column] > 0 && !header.isSectionHidden(column))
                header.resizeSection(column, state.widths[column]);
    // Places are filled from the left, and each section comes from its place or further right, so
    // the places already filled stay. With order 2,0,1 the first step moves column 2 to the front,
    // and the other two are then in place.
    if (IsOrderOf(state.order, count))
        for (int place = 0; place < count; ++place)
            header.moveSection(header.visualIndex(state.order[place]), place);
    SortAsKept(view, header, state.sortColumn, state.sortOrder);
}

// The widths, order and sort the administrator gave; what the window's code
// decides stays its own: the columns it hides, how they size, whether the
// list shows a sort and which, where it sorts by its own rule.
void RestoreList(QAbstractItemView& view, QHeaderView& header, const QByteArray& state) {
    // Everything the window's code decided is read before restoreState(), which overwrites it.
    const int count = header.count();
    QList<bool> hidden;
    QList<QHeaderView::ResizeMode> modes;
    for (int column = 0; column < count; ++column) {
        hidden.append(header.isSectionHidden(column));
        modes.append(header.sectionResizeMode(column));
    }
    const bool stretch = header.stretchLastSection();
    const bool shown = header.isSortIndicatorShown();
    const bool movable = header.sectionsMovable();
    const bool clickable = header.sectionsClickable();
    const int ownColumn = header.sortIndicatorSection();
    const Qt::SortOrder ownOrder = header.sortIndicatorOrder();
    if (!header.restoreState(state))
        return;
    // The two lists hold one entry for each column there was before, so they fit only while the
    // count is the same.
    if (header.count() == count)
        for (int column = 0; column < count; ++column) {
            header.setSectionHidden(column, hidden[column]);
            header.setSectionResizeMode(column, modes[column]);
        }
    header.setStretchLastSection(stretch);
    header.setSortIndicatorShown(shown);
    header.setSectionsMovable(movable);
    header.setSectionsClickable(clickable);
    // After the restore the indicator holds the kept sort, so it is read from there. If the list
    // does not take it, the indicator goes back to what the window had set.
    if (!SortAsKept(view, header, header.sortIndicatorSection(), header.sortIndicatorOrder()))
        header.setSortIndicator(ownColumn, ownOrder);
}

// What one named list remembers: a child of the list.
class ListMemory : public QObject {
public:
    ListMemory(QAbstractItemView& view, Administrator administrator)
        : QObject(&view), view_(view), administrator_(std::move(administrator)) {
        setObjectName(kListMemory);
        view.installEventFilter(this);
        // Mouse events on the column titles arrive at the header's viewport, not at the header
        // itself.
        if (QHeaderView* header = ColumnsOf(&view))
            header->viewport()->installEventFilter(this);
    }

    static ListMemory* Of(const QAbstractItemView& view) {
        return view.findChild<ListMemory*>(kListMemory, Qt::FindDirectChildrenOnly);
    }

    // The key in the settings, as "window.list". A list without an object name has no key and is
    // not remembered.
    QString name() const {
        if (view_.objectName().isEmpty())
            return {};
        return view_.window()->objectName() + QLatin1Char('.') + view_.objectName();
    }

    QString kept() const {
        const QString list = name();
        return list.isEmpty() ? QString() : ReadUserSetting(SectionOf(administrator_), list, {});
    }

    void putBack() {
        QHeaderView* header = ColumnsOf(&view_);
        const QString text = kept();
        if (!header || text.isEmpty())
            return;
        const std::optional<QByteArray> state = QtForm(text);
        // Old text names its number of columns through its widths, so it waits for exactly that
        // many: five widths wait for five columns. Qt's form is applied as soon as there is a
        // column at all.
        const OldList old = state ? OldList{} : ReadOldList(text);
        const qsizetype wanted = state ? -1 : old.widths.size();
        if (Ready(header->count(), wanted)) {
            apply(*header, state, old);
            return;
        }
        // The columns come with the rows: put back once they are there.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(header, &QHeaderView::sectionCountChanged, this,
                           [this, header, state, old, wanted, waiting](int, int count) {
                               if (!Ready(count, wanted))
                                   return;
                               // Cut before applying, so that a change of count during it cannot
                               // come back here, and later changes leave the columns alone. The
                               // shared pointer lets the lambda reach its own connection.
                               disconnect(*waiting);
                               apply(*header, state, old);
                           });
    }

    // Adds an entry only if the administrator used the column titles or an old value was applied;
    // otherwise the layout is the program's own and is not written as a choice.
    void save(Values& values) const {
        QHeaderView* header = ColumnsOf(&view_);
        const QString list = name();
        if (header && touched_ && !list.isEmpty())
            values.append({list, AsText(header->saveState())});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_) {
            // Done at the first showing inside a console window; later showings keep the columns
            // as they are by then.
            if (event->type() == QEvent::Show && !putBack_ && IsConsoleWindow(view_.window())) {
                putBack_ = true;
                putBack();
            }
        } else if (event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::MouseButtonDblClick) {
            // A click or drag on the column titles: the administrator's own
            // widths, order or sort, kept from then on.
            touched_ = true;
        }
        return false;
    }

private:
    // Whether the list has the columns a kept value is for (-1: any).
    static bool Ready(qsizetype count, qsizetype wanted) {
        return wanted < 0 ? count > 0 : count == wanted;
    }

    void apply(QHeaderView& header, const std::optional<QByteArray>& state, const OldList& old) {
        if (state) {
            RestoreList(view_, header, *state);
            return;
        }
        PutOldListBack(view_, header, old);
        touched_ = true; // read once: written anew in Qt's form
    }

    QAbstractItemView& view_;
    Administrator administrator_;
    bool putBack_ = false;
    // Not reset once set, so from then on each save includes this list.
    bool touched_ = false;
};

// ------------------------------------------------------------ windows

// What a window (or a part of one) remembers: a child of it. It watches the
// window's showing and hiding, and the console windows it comes to own.
class WidgetMemory : public QObject {
public:
    WidgetMemory(QWidget& widget, Administrator administrator)
        : QObject(&widget), widget_(widget), administrator_(std::move(administrator)) {
        setObjectName(kWidgetMemory);
        widget.installEventFilter(this);
    }

    static WidgetMemory* Of(const QWidget& widget) {
        return widget.findChild<WidgetMemory*>(kWidgetMemory, Qt::FindDirectChildrenOnly);
    }

    const Administrator& administrator() const { return administrator_; }

    // Reads the setting afresh on each call. With nothing kept, the window stays where it is.
    void putBackPlace() {
        if (PlacesItself(widget_))
            return;
        const QString text = ReadUserSetting(SectionOf(administrator_), widget_.objectName(), {});
        if (text.isEmpty())
            return;
        if (const std::optional<QByteArray> state = QtForm(text))
            restorePlace(*state);
        else
            putBackOldPlace(Numbers(text));
    }

    // Passes over lists not visible now; one not yet shown is put back by its own filter when it
    // first shows.
    void putBackLists() {
        for (QAbstractItemView* view : lists())
            if (ListMemory* memory = ListMemory::Of(*view); memory && view->isVisible())
                memory->putBack();
    }

    void save() {
        Values values;
        // Until a first showing has set the flag, the geometry is just what the code gave the
        // window, and saving it could replace the administrator's kept place.
        if (!PlacesItself(widget_) && placePutBack_)
            values.append({widget_.objectName(), AsText(widget_.saveGeometry())});
        for (QAbstractItemView* view : lists())
            if (const ListMemory* memory = ListMemory::Of(*view))
                memory->save(values);
        // The durable write waits on the disk: never on the GUI thread.
        WriteUserSettingsLater(SectionOf(administrator_), values);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &widget_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The exchange lets this run at the first showing only; afterwards the window keeps
            // the place it was moved to while hidden.
            if (IsConsoleWindow(&widget_) && !std::exchange(placePutBack_, true)) {
                putBackPlace();
                rememberListsAddedSince();
            }
            break;
        case QEvent::Hide:
            // A spontaneous hide comes from the window system, for example on minimizing, and does
            // not mean the window was closed.
            if (IsConsoleWindow(&widget_) && !event->spontaneous())
                save();
            break;
        // Comes before the child's own Show event, so the memory given here is in time to put its
        // place back.
        case QEvent::ChildPolished:
            // A dialog this window owns, polished as it is first shown.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
                IsConsoleWindow(child) && !Of(*child))
                RememberWindow(*child, administrator_);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The search also reaches into dialogs this window owns; their lists have another window() and
    // belong to that dialog's memory.
    QList<QAbstractItemView*> lists() const {
        QList<QAbstractItemView*> own;
        for (QAbstractItemView* view : widget_.findChildren<QAbstractItemView*>())
            if (view->window() == &widget_)
                own.append(view);
        return own;
    }

    // Lists made after the window was given its memory: their own showing
    // came before the window's.
    void rememberListsAddedSince() {
        for (QAbstractItemView* view : lists())
            if (!ListMemory::Of(*view)) {
                new ListMemory(*view, administrator_);
                // Its Show event has already passed, so nothing else would put it back now; a list
                // still hidden is left to its new filter.
                if (view->isVisible())
                    ListMemory::Of(*view)->putBack();
            }
    }

    void restorePlace(const QByteArray& state) {
        // Both are read before restoreGeometry(), which can change the size; a fixed window gets
        // its own size back below.
        const bool fixed = HasFixedSize(widget_);
        const QSize own = widget_.size();
        if (!widget_.restoreGeometry(state))
            return;

        if (!widget_.windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            widget_.setWindowState(widget_.windowState() & ~Qt::WindowMaximized);
        // A maximized window keeps the place Qt gave it; moving or resizing it here would work
        // against that state.
        if (widget_.isMaximized())
            return;
        // Qt's restore keeps room above a window for a title bar, which a
        // window drawn without a frame has not: it goes back where it was left.
        const QPoint left = FrameTopLeft(state).value_or(widget_.pos());
        putOnScreen(QRect(left, fixed ? own : widget_.size()), fixed);
    }

    // "x,y,width,height", ",1" added when it was left maximized.
    void putBackOldPlace(const QList<int>& saved) {
        // Also turns away the empty list Numbers() returns for unreadable text.
        if (saved.size() < 4 || saved.size() > 5 || saved[2] <= 0 || saved[3] <= 0)
            return;
        const QRect wanted(saved[0], saved[1], saved[2], saved[3]);
        const bool fixed = HasFixedSize(widget_);
        // The normal place is set before maximizing, so that it is there to return to:
        // "100,50,800,600,1" puts an 800 by 600 window at 100,50 and then maximizes it.
        putOnScreen(fixed ? QRect(wanted.topLeft(), widget_.size()) : wanted, fixed);
        if (!fixed && saved.size() == 5 && saved[4] == 1 &&
            widget_.windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            widget_.setWindowState(widget_.windowState() | Qt::WindowMaximized);
    }

    void putOnScreen(const QRect& wanted, bool fixed) {
        // The screen under the centre of the window decides. If that spot is on no screen now, as
        // when a monitor was removed, the primary screen takes it.
        QScreen* screen = QGuiApplication::screenAt(wanted.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect place = PlaceOnScreen(wanted, screen->availableGeometry(), fixed);
        if (!fixed)
            widget_.resize(place.size());
        widget_.move(place.topLeft());
    }

    QWidget& widget_;
    Administrator administrator_;
    bool placePutBack_ = false;
};

} // namespace

// May be called again for the same widget, for instance after lists were added: what has a memory
// keeps it, with the administrator function it first got.
void RememberWindow(QWidget& widget, std::function<QString()> administrator) {
    if (!WidgetMemory::Of(widget))
        new WidgetMemory(widget, administrator);
    for (QAbstractItemView* view : widget.findChildren<QAbstractItemView*>())
        if (!ListMemory::Of(*view))
            new ListMemory(*view, administrator);
}

// Unlike the first showing, this can run repeatedly, and it reads what is kept for the
// administrator of the moment. A null window, or one without a memory, is ignored.
void PutBackRemembered(QWidget* window) {
    WidgetMemory* memory = window ? WidgetMemory::Of(*window) : nullptr;
    if (!memory || !IsConsoleWindow(window))
        return;
    memory->putBackPlace();
    memory->putBackLists();
}

// Tells the kept sort without touching the list. There is none while the list lacks the kept
// column, so also none before its columns have come.
std::optional<std::pair<int, Qt::SortOrder>> RememberedSort(QAbstractItemView* view) {
    const ListMemory* memory = view ? ListMemory::Of(*view) : nullptr;
    QHeaderView* header = view ? ColumnsOf(view) : nullptr;
    if (!memory || !header)
        return std::nullopt;
    const QString text = memory->kept();
    if (text.isEmpty())
        return std::nullopt;
    std::pair<int, Qt::SortOrder> sort{-1, Qt::AscendingOrder};
    if (const std::optional<QByteArray> state = QtForm(text)) {
        // A spare header decodes the state, so the list's own header keeps its widths, order and
        // sort.
        QHeaderView kept(Qt::Horizontal);
        if (kept.restoreState(*state) && kept.isSortIndicatorShown())
            sort = {kept.sortIndicatorSection(), kept.sortIndicatorOrder()};
    } else {
        const OldList old = ReadOldList(text);
        sort = {old.sortColumn, old.sortOrder};
    }
    if (sort.first < 0 || sort.first >= header->count())
        return std::nullopt;
    return sort;
}

// Saves without waiting for the window to be hidden; the write itself is still handed on for
// later.
void RememberNow(QWidget* window) {
    if (WidgetMemory* memory = window ? WidgetMemory::Of(*window) : nullptr;
        memory && IsConsoleWindow(window))
        memory->save();
}

QRect PlaceOnScreen(const QRect& saved, const QRect& available, bool fixedSize) {
    QSize size = saved.size();
    if (!fixedSize)
        size = size.boundedTo(available.size());
    // right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0, a
    // window 400 wide saved at 1800 moves to 1520. The left edge is applied last, so a fixed
    // window 2000 wide starts at 0 rather than -80; the height works the same way.
    const int x =
        std::max(available.left(), std::min(saved.x(), available.right() + 1 - size.width()));
    const int y =
        std::max(available.top(), std::min(saved.y(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

} // namespace qb
