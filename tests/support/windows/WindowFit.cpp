/*
 * Measures the controls of a window against the texts and colours they show and returns one line
 * of text per fault. FitProblems hands each shown control to the check for its kind, which
 * rebuilds the style option the control draws with, asks the style for the room left to the text
 * and passes need and room to Report. The other entry points look at contrast, growth with the
 * window, Alt letters and Tab stops out of sight. They can be called in any order; ResizeProblems
 * changes the window's size and puts it back.
 */
#include "qbtest/WindowFit.h"

#include "qb/Colours.h"
#include "qb/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>
#include <QtMath>

namespace qbtest {

namespace {

// Lines a list view's rows are looked at: those shown, at most this many.
constexpr int kMostRowsShown = 200;

// Keeps a report to one short line: a text of 80 characters is cut to 57 and three dots, 60 in all
// before the quotes. Line breaks are replaced first, so each counts as two characters.
QString quoted(QString text) {
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Qt names parts it builds itself this way, such as qt_scrollarea_viewport, which does not tell a
// reader which control is meant.
bool internalName(const QString& name) {
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

// The control's name; an unnamed one by its nearest named container and its class.
QString controlName(const QWidget* control, const QWidget* window) {
    QString own = control->objectName();
    if (own.isEmpty())
        own = QString::fromLatin1(control->metaObject()->className());
    if (!internalName(control->objectName()))
        return own;
    // A QLabel without a name inside a container called fraA becomes fraA/QLabel; with no named
    // container below the window it stays QLabel. A qt_ name is kept as the last part.
    for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
        if (!internalName(up->objectName()))
            return up->objectName() + QLatin1Char('/') + own;
    return own;
}

// A control partly in sight counts, one wholly outside the window does not. The window() test
// drops the controls of child dialogs, which findChildren returns as well. isVisibleTo also holds
// for a window that is not shown itself yet.
bool shownIn(const QWidget* control, const QWidget* window) {
    if (control->window() != window || !control->isVisibleTo(window))
        return false;
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    return area.intersects(window->rect());
}

// Writes into the caller's list, which must outlive it. The checks pass every measurement on
// without judging it; width() and height() decide whether it becomes a line.
class Report {
public:
    Report(const QWidget* window, QStringList& lines) : window_(window), lines_(lines) {}

    void add(const QWidget* control, const QString& what) {
        lines_.append(window_->objectName() + QStringLiteral(": ") + controlName(control, window_) +
                      QStringLiteral(": ") + what);
    }
    // The text needs `needed` pixels across; the control gives it `room`.
    void width(const QWidget* control, const QString& text, int needed, int room,
               const QString& where = {}) {
        // Equal sizes fit: 80 px of text in 80 px adds nothing, 81 px adds a line.
        if (needed > room)
            add(control, where + quoted(text) +
                             QStringLiteral(" needs %1 px, has %2").arg(needed).arg(room));
    }
    void height(const QWidget* control, const QString& text, int needed, int room) {
        if (needed > room)
            add(control,
                quoted(text) + QStringLiteral(" needs %1 px high, has %2").arg(needed).arg(room));
    }

private:
    const QWidget* window_;
    QStringList& lines_;
};

void checkLabel(const QLabel* label, Report& report) {
    const QString text = label->text();
    if (text.trimmed().isEmpty() || !label->pixmap().isNull())
        return;
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label->font());
    // QLabel reads a negative indent as automatic: half the width of an x when the label has a
    // frame, otherwise none.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    // The indent pushes the text away from one edge only, so it comes off once, and not at all for
    // centred text. A framed label with 100 px inside and an x of 6 px keeps 97 px.
    if (indent > 0 && !(label->alignment() & Qt::AlignHCenter))
        room.setWidth(room.width() - indent);

    // Decides as QLabel itself does. Measured as plain text, the tags would count as characters
    // and the label would seem far too narrow.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        // Wrapped text is given the width and grows downwards, so its height is compared;
        // unwrapped text is compared by its width alone. Fractions round up, so 40.2 px needs 41.
        if (label->wordWrap()) {
            document.setTextWidth(room.width());
            report.height(label, document.toPlainText(), qCeil(document.size().height()),
                          room.height());
        } else {
            report.width(label, document.toPlainText(), qCeil(document.idealWidth()), room.width());
        }
        return;
    }
    // With a buddy the & marks the Alt letter and takes no room; without one QLabel draws it like
    // any other character.
    const int flags = Qt::TextExpandTabs | (label->buddy() ? Qt::TextShowMnemonic : 0);
    if (label->wordWrap()) {
        // The width still matters here, because a single word longer than the room cannot be
        // broken between words and sticks out.
        const QRect needed = metrics.boundingRect(room, flags | Qt::TextWordWrap, text);
        report.width(label, text, needed.width(), room.width());
        report.height(label, text, needed.height(), room.height());
        return;
    }
    const QSize needed = metrics.size(flags, text);
    report.width(label, text, needed.width(), room.width());
    report.height(label, text, needed.height(), room.height());
}

void checkButton(const QAbstractButton* button, Report& report) {
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // The control's own initStyleOption is protected, so the option is filled in by hand, here and
    // in the checks below. A feature left out would give the style a wrong picture of the control.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Check boxes and options give up part of their width to the indicator, so each kind asks for
    // its own contents rectangle.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        // These flags can change the border or the space the style keeps around the caption, so
        // they must be set before the rectangle is asked for.
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    } else {
        return; // tool buttons show icons
    }
    QRect room = button->style()->subElementRect(contents, &option, button);
    // The icon and a gap of 4 px stand beside the caption: with a 16 px icon, 90 px of room become
    // 70.
    if (!option.icon.isNull())
        room.setWidth(room.width() - option.iconSize.width() - 4);
    if (option.features & QStyleOptionButton::HasMenu)
        room.setWidth(room.width() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator,
                                                                  &option, button));
    const QFontMetrics metrics(button->font());
    // QAbstractButton has no property of this name, so it counts only where it was set on the
    // button; unset, it reads as false and the caption is measured without wrapping.
    if (button->property("wordWrap").toBool()) {
        const QRect needed =
            metrics.boundingRect(room, Qt::TextShowMnemonic | Qt::TextWordWrap, text);
        report.width(button, text, needed.width(), room.width());
        report.height(button, text, needed.height(), room.height());
        return;
    }
    const QSize needed = metrics.size(Qt::TextShowMnemonic, text);
    report.width(button, text, needed.width(), room.width());
    report.height(button, text, needed.height(), room.height());
}

void checkLineEdit(const QLineEdit* box, Report& report) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    // The style gives the inside of the frame; text margins set on the box come off as well, since
    // the text never enters them.
    const QRect area = box->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                           .marginsRemoved(box->textMargins());
    // The box's own margin on each side, and one pixel for the caret after the text.
    const int room = area.width() - 2 * 2 - 1;
    const QFontMetrics metrics(box->font());
    // The text as drawn, so a password is measured by its masking characters and not by what was
    // typed.
    const QString text = box->displayText();
    if (!text.isEmpty())
        report.width(box, text, metrics.horizontalAdvance(text), room);
    // A short field must have room for its full length, whatever it holds now. With a limit of 8
    // and a zero 7 px wide, 56 px are needed; an area of 60 px leaves 60 - 4 - 1 = 55 and is
    // reported even when the box is empty. Longer fields are judged by their present text alone.
    if (box->maxLength() <= kShortFieldLength && box->echoMode() == QLineEdit::Normal) {
        const QString full(box->maxLength(), QLatin1Char('0'));
        report.width(box, full, metrics.horizontalAdvance(full), room,
                     QStringLiteral("%1 characters ").arg(box->maxLength()));
    }
    // The height of a line depends on the font and not on the text, so an empty box is compared
    // too.
    report.height(box, text, metrics.height(), area.height());
}

void checkCombo(const QComboBox* combo, Report& report) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    // The field leaves out the arrow button, which would otherwise count as room for text.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // An edit line keeps 2 px each side and one for the caret; a list draws 1 px in.
    const int room = field.width() - (combo->isEditable() ? 5 : 2);
    const QFontMetrics metrics(combo->font());
    QString widest;
    int needed = 0;
    // All entries are measured, not just the chosen one, since the user may pick any of them. Only
    // the widest is reported: when it fits, the others do too.
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int width = metrics.horizontalAdvance(text);
        if (!combo->itemIcon(i).isNull())
            width += combo->iconSize().width() + 4;
        if (width > needed) {
            needed = width;
            widest = text;
        }
    }
    if (!widest.isEmpty())
        report.width(combo, widest, needed, room);
}

// Asks the delegate, because it writes numbers and dates in the view's locale, and that form can
// be wider than the plain value. Other kinds of delegate fall back to the value's own text.
QString displayText(const QAbstractItemView* view, const QModelIndex& index) {
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid())
        return {};
    if (const auto* delegate =
            qobject_cast<const QStyledItemDelegate*>(view->itemDelegateForIndex(index)))
        return delegate->displayText(value, view->locale());
    return value.toString();
}

// A view that is neither table nor tree, such as a QListView, shows one column, taken here to be
// the first; the others count as hidden.
bool columnHidden(const QAbstractItemView* view, int column) {
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->isColumnHidden(column);
    return column > 0;
}

void checkCaptions(const QAbstractItemView* view, const QHeaderView* header, Report& report) {
    const QAbstractItemModel* model = view->model();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString caption = model->headerData(section, Qt::Horizontal).toString();
        if (caption.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(section), header->height());
        option.section = section;
        option.text = caption;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        // The pairing looks crossed but is the one QHeaderView uses: ascending order goes with
        // SortDown. It must be set before the style is asked, or the arrow's space would count as
        // room for the caption.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                       ? QStyleOptionHeader::SortDown
                                       : QStyleOptionHeader::SortUp;
        // The label's room leaves out the sort arrow.
        const int room =
            header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
        QFont font = header->font();
        // The model may give a caption its own font, bold for instance, which needs more room than
        // the header's.
        const QVariant own = model->headerData(section, Qt::Horizontal, Qt::FontRole);
        if (own.isValid())
            font = own.value<QFont>();
        report.width(header, caption, QFontMetrics(font).horizontalAdvance(caption), room,
                     QStringLiteral("caption "));
    }
}

// The cell of one column that overruns its room by the most. It stays at zero while the cells
// measured fit, which checkView takes as nothing to report.
struct Worst {
    QString text;
    int needed = 0;
    int room = 0;
};

void measureCell(const QAbstractItemView* view, const QModelIndex& index, Worst& worst) {
    const QString text = displayText(view, index);
    if (text.isEmpty())
        return;
    QStyleOptionViewItem option;
    option.initFrom(view);
    // In viewport coordinates, which is why the right edge can be compared with the viewport's
    // further down.
    option.rect = view->visualRect(index);
    const QVariant font = index.data(Qt::FontRole);
    option.font = font.isValid() ? font.value<QFont>() : view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = text;
    option.index = index;
    option.widget = view;
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A check box and an icon each take space beside the text, so both must be announced before
    // the style divides the cell.
    if (index.data(Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.isValid() && !decoration.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    }
    QRect area = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    if (!qb::ColumnHeader(view)) // a plain list: the rows are as wide as the list
        area.setRight(qMin(area.right(), view->viewport()->rect().right()));
    // Qt's item drawing keeps this margin on both sides of the text: a metric of 2 gives 3, so an
    // area of 100 px leaves 94.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = area.width() - 2 * margin;
    int needed = 0;
    // Line breaks are drawn as such, so the longest single line is what needs the width.
    for (const QString& line : text.split(QLatin1Char('\n')))
        needed = qMax(needed, option.fontMetrics.horizontalAdvance(line));
    // Compares the overrun, not the width: 120 px in 100 lacks 20 and gives way to 90 px in 60,
    // which lacks 30. Rooms differ within a column, for instance by the indent of a tree.
    if (needed > room && needed - room > worst.needed - worst.room)
        worst = {text, needed, room};
}

// The indexes of the rows the view shows, with their children when expanded.
void shownRows(const QAbstractItemView* view, const QModelIndex& parent, QModelIndexList& rows) {
    const QAbstractItemModel* model = view->model();
    const QRect viewport = view->viewport()->rect();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    // The list is shared by the nested calls, so the limit holds for the whole tree and not for
    // each branch.
    for (int row = 0; row < model->rowCount(parent) && rows.size() < kMostRowsShown; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // Rows run downwards, so the first one below the viewport ends the search at this level. A
        // hidden row has no valid rectangle and is passed over without ending it.
        const QRect area = view->visualRect(index);
        if (area.isValid() && area.bottom() >= 0 && area.top() <= viewport.bottom())
            rows.append(index);
        else if (area.isValid() && area.top() > viewport.bottom())
            return;
        // Also done for a row scrolled off at the top, since its children may still be in sight.
        if (tree && tree->isExpanded(index))
            shownRows(view, index, rows);
    }
}

void checkView(const QAbstractItemView* view, Report& report) {
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QHeaderView* header = qb::ColumnHeader(view);
    if (header && header->isVisible())
        checkCaptions(view, header, report);
    // Collected once and used for every column. Only rows in sight are measured, so the result
    // depends on where the view is scrolled to.
    QModelIndexList rows;
    shownRows(view, view->rootIndex(), rows);
    for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
        if (columnHidden(view, column))
            continue;
        Worst worst;
        for (const QModelIndex& row : rows)
            measureCell(view, row.siblingAtColumn(column), worst);
        if (worst.needed == 0)
            continue;
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        report.width(view, worst.text, worst.needed, worst.room,
                     QStringLiteral("column %1 ").arg(header ? quoted(caption) : QString()));
    }
}

void checkTabBar(const QTabBar* tabs, Report& report) {
    const QFontMetrics metrics(tabs->font());
    // This metric covers both sides of a tab together, so it comes off once. A tab of 90 px with
    // 24 px of padding and a 16 px icon leaves 90 - 24 - 20 = 46 px.
    const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        const QString text = tabs->tabText(i);
        int room = tabs->tabRect(i).width() - padding;
        if (!tabs->tabIcon(i).isNull())
            room -= tabs->iconSize().width() + 4;
        report.width(tabs, text, metrics.size(Qt::TextShowMnemonic, text).width(), room,
                     QStringLiteral("tab "));
    }
}

void checkGroupBox(const QGroupBox* group, Report& report) {
    if (group->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // The title starts some way in from the left, and the same distance is asked for again at its
    // right end. A label from x 9 to x 98 needs 99 + 9 = 108 px of the group's width.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    report.width(group, group->title(), label.right() + 1 + qMax(0, label.left()), group->width(),
                 QStringLiteral("title "));
}

void checkWindowSize(const QWidget* window, QStringList& lines) {
    // size() leaves out the frame, so a fixed allowance is added; the result then does not depend
    // on the frame that the running platform draws. A window that fills the screen exactly still
    // fits.
    const QSize framed = window->size() + kWindowDecoration;
    if (framed.width() > kTargetScreen.width() || framed.height() > kTargetScreen.height())
        lines.append(window->objectName() +
                     QStringLiteral(": the window is %1x%2 (%3x%4 with its frame), larger than "
                                    "the %5x%6 screen")
                         .arg(window->width())
                         .arg(window->height())
                         .arg(framed.width())
                         .arg(framed.height())
                         .arg(kTargetScreen.width())
                         .arg(kTargetScreen.height()));
}

// Gives Alt+N for both &Next and Pri&nt, so equal results mean a clash. A text without a marked
// letter gives an empty string, and && is a plain ampersand. The portable form is not translated.
QString accessKey(const QString& text) {
    return QKeySequence::mnemonic(text).toString(QKeySequence::PortableText);
}

// The day grid of a calendar is an item view as well. The contrast and resize checks leave it out
// by this test; checkView still measures it.
bool insideCalendar(const QWidget* control) {
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up))
            return true;
    return false;
}

// The window takes a new size: it is laid out anew at once.
void resizeNow(QWidget* window, QSize size) {
    window->resize(size);
    // Some platforms apply a new size only once events are handled. After ten rounds the work goes
    // on with whatever size was reached.
    for (int i = 0; i < 10 && window->size() != size; ++i)
        QCoreApplication::processEvents();
    // Layout requests wait in the queue; without sending them now, the lists inside would still
    // have their old sizes when they are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The colour a control is drawn on: its own fill or that of the nearest
// container that paints one.
QColor fillBehind(const QWidget* control) {
    // A label that fills nothing lets its container show through, so its text on a coloured frame
    // is judged against the frame's colour. The search stops at the window at the latest.
    for (const QWidget* up = control; up; up = up->parentWidget())
        if (up->autoFillBackground() || up->isWindow())
            return up->palette().color(up->backgroundRole());
    return control->palette().color(QPalette::Window);
}

class ContrastReport {
public:
    ContrastReport(const QWidget* window, QStringList& lines) : window_(window), lines_(lines) {}
    void check(const QWidget* control, const QString& what, const QColor& text,
               const QColor& fill) {
        // On a fill of the system's palette nothing is compared, whatever the colour of the text.
        if (systemColour(fill))
            return;
        const double ratio = qb::ContrastRatio(text, fill);
        // A ratio of exactly 4.5 passes. The figure is printed with one decimal, so 4.46 is
        // reported and reads 4.5.
        if (ratio < kLeastContrast)
            lines_.append(window_->objectName() + QStringLiteral(": ") +
                          controlName(control, window_) + QStringLiteral(": ") + what +
                          QStringLiteral(": %1 on %2, contrast %3")
                              .arg(text.name(), fill.name())
                              .arg(ratio, 0, 'f', 1));
    }

private:
    static constexpr double kLeastContrast = 4.5;
    // The fills of the system's own look; the console chose the others.
    static bool systemColour(const QColor& fill) {
        // Read anew on each call, so it follows a change of palette. The disabled group is left
        // out, as ContrastProblems passes over disabled controls.
        const QPalette system = QApplication::palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                         QPalette::Button, QPalette::Highlight})
            for (auto group : {QPalette::Active, QPalette::Inactive})
                if (system.color(group, role) == fill)
                    return true;
        return false;
    }
    const QWidget* window_;
    QStringList& lines_;
};

void checkCellColours(const QAbstractItemView* view, ContrastReport& report) {
    QModelIndexList rows;
    shownRows(view, view->rootIndex(), rows);
    const int columns = view->model()->columnCount(view->rootIndex());
    for (const QModelIndex& row : rows)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = row.siblingAtColumn(column);
            const QVariant back = cell.data(Qt::BackgroundRole);
            const QString text = displayText(view, cell);
            // A cell is judged only when the model gives it a background; otherwise it lies on the
            // view's own fill. A child row with fewer columns gives an invalid index here, whose
            // data is invalid too, so it is skipped.
            if (!back.isValid() || text.isEmpty())
                continue;
            // Without a colour from the model, the text is drawn in the view's own text colour, so
            // that one is compared.
            const QVariant fore = cell.data(Qt::ForegroundRole);
            const QColor textColour = fore.isValid() ? fore.value<QBrush>().color()
                                                     : view->palette().color(QPalette::Text);
            report.check(view, QStringLiteral("cell ") + quoted(text), textColour,
                         back.value<QBrush>().color());
        }
}

} // namespace

QStringList ContrastProblems(QWidget* window) {
    QStringList lines;
    ContrastReport report(window, lines);
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // Disabled controls are drawn in the palette's faded colours and are not held to the
        // limit.
        if (!shownIn(control, window) || !control->isEnabled())
            continue;
        const QPalette& colours = control->palette();
        // Push buttons must be tried before QAbstractButton, which they derive from. They paint
        // their own fill, while check boxes and options show what lies behind them.
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (!label->text().trimmed().isEmpty())
                report.check(label, quoted(label->text()), colours.color(label->foregroundRole()),
                             fillBehind(label));
        } else if (const auto* push = qobject_cast<const QPushButton*>(control)) {
            // A flat button does not normally draw the button colour, so comparing with it would
            // prove nothing.
            if (!push->text().isEmpty() && !push->isFlat())
                report.check(push, quoted(push->text()), colours.color(QPalette::ButtonText),
                             colours.color(QPalette::Button));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            if (!button->text().isEmpty())
                report.check(button, quoted(button->text()), colours.color(QPalette::WindowText),
                             fillBehind(button));
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            if (!group->title().isEmpty())
                report.check(group, QStringLiteral("title ") + quoted(group->title()),
                             colours.color(QPalette::WindowText), fillBehind(group));
        } else if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
            if (!box->text().isEmpty())
                report.check(box, quoted(box->displayText()), colours.color(QPalette::Text),
                             colours.color(QPalette::Base));
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(control)) {
            if (view->model() && !insideCalendar(view))
                checkCellColours(view, report);
        }
    }
    return lines;
}

QStringList ResizeProblems(QWidget* window) {
    QList<QAbstractItemView*> lists;
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        if (shownIn(list, window) && qb::ColumnHeader(list) && !insideCalendar(list))
            lists.append(list);
    if (lists.isEmpty())
        return {};
    const QSize before = window->size();
    // A window of 400x300 is tried at 520x390; with a maximum of 400x600 it is tried at 400x390. A
    // maximum equal to its present size leaves nothing to try, which is itself reported.
    const QSize larger = (before + QSize(120, 90)).boundedTo(window->maximumSize());
    if (larger == before)
        return {window->objectName() +
                QStringLiteral(": the window holds lists but cannot be made larger")};
    // Kept in the order of the lists, so that one index finds a list and its old size after the
    // change.
    QList<QSize> sizes;
    for (const QAbstractItemView* list : lists)
        sizes.append(list->size());
    resizeNow(window, larger);
    QStringList lines;
    // Growth in one direction is enough: 200x100 turning into 260x100 passes. A list is reported
    // when neither side gained a pixel.
    for (int i = 0; i < lists.size(); ++i)
        if (lists[i]->width() <= sizes[i].width() && lists[i]->height() <= sizes[i].height())
            lines.append(window->objectName() + QStringLiteral(": ") +
                         controlName(lists[i], window) +
                         QStringLiteral(": does not grow with its window"));
    // Put back before returning, so that a check made afterwards does not measure the enlarged
    // window.
    resizeNow(window, before);
    return lines;
}

QStringList FitProblems(QWidget* window) {
    // As the user sees it: texts set a moment ago are laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList lines;
    checkWindowSize(window, lines);
    Report report(window, lines);
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // Disabled controls are measured as well, unlike in the contrast check, since they show
        // their text all the same.
        if (!shownIn(control, window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            checkLabel(label, report);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            checkButton(button, report);
        else if (const auto* box = qobject_cast<const QLineEdit*>(control))
            checkLineEdit(box, report);
        else if (const auto* combo = qobject_cast<const QComboBox*>(control))
            checkCombo(combo, report);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            checkView(view, report);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(control))
            checkTabBar(tabs, report);
        else if (const auto* group = qobject_cast<const QGroupBox*>(control))
            checkGroupBox(group, report);
    }
    return lines;
}

namespace {
// The controls shown in the window by the Alt letter they answer.
QMap<QString, QStringList> AccessKeyUsers(QWidget* window) {
    QMap<QString, QStringList> users;
    // Texts without an access key are dropped here, so each key in the map has at least one user.
    auto add = [&users](const QString& text, const QString& who) {
        const QString key = accessKey(text);
        if (!key.isEmpty())
            users[key].append(who);
    };
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!shownIn(control, window))
            continue;
        // A disabled control holds its letter too, because shownIn does not ask whether it is
        // enabled. Of a menu bar only the titles count, not the entries within the menus.
        const QString name = controlName(control, window);
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            add(button->text(), name);
        else if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy())
            add(label->text(), name);
        else if (const auto* group = qobject_cast<const QGroupBox*>(control))
            add(group->title(), name);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(control))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), name + QStringLiteral(" tab ") + quoted(tabs->tabText(i)));
        else if (const auto* menus = qobject_cast<const QMenuBar*>(control))
            for (const QAction* menu : menus->actions())
                if (menu->isVisible())
                    add(menu->text(), name + QStringLiteral(" menu ") + quoted(menu->text()));
    }
    return users;
}
} // namespace

QStringList MnemonicClashes(QWidget* window) {
    const QMap<QString, QStringList> users = AccessKeyUsers(window);
    QStringList lines;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        // Sorted names, in a map that is itself ordered by key, give the same lines whatever order
        // the controls were created in.
        QStringList names = it.value();
        names.sort();
        lines.append(window->objectName() + QStringLiteral(": ") + it.key() + QStringLiteral(": ") +
                     names.join(QStringLiteral(", ")));
    }
    return lines;
}

QStringList ButtonsWithoutAccessKeys(QWidget* window) {
    const QMap<QString, QStringList> users = AccessKeyUsers(window);
    QStringList lines;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        const QString caption = button->text();
        // A button that Tab passes over is not expected to have a letter.
        if (!shownIn(button, window) || !(button->focusPolicy() & Qt::TabFocus) ||
            !accessKey(caption).isEmpty())
            continue;
        // A caption whose every letter another control answers cannot have one.
        for (QChar c : caption) {
            // Made by the same function as the keys in the map, so the two compare equal: o and O
            // both become Alt+O.
            const QString key = accessKey(QStringLiteral("&") + c);
            // For the caption OK with Alt+O taken, K is tried next and Alt+K is reported as free;
            // with both taken the button is passed over. Letters outside ASCII are not proposed.
            if (c.isLetterOrNumber() && c.unicode() < 128 && !users.contains(key)) {
                lines.append(window->objectName() + QStringLiteral(": ") +
                             controlName(button, window) + QStringLiteral(" ") + quoted(caption) +
                             QStringLiteral(": no access key, though ") + key +
                             QStringLiteral(" is free"));
                // One free letter per button is enough. The map is not updated, so two buttons can
                // be shown the same letter.
                break;
            }
        }
    }
    return lines;
}

QStringList OutOfSightTabStops(QWidget* window) {
    QStringList lines;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Does not use shownIn, which would drop the buttons lying wholly outside the window, the
        // very ones looked for here.
        if (button->window() != window || !button->isVisibleTo(window) || !button->isEnabled() ||
            !(button->focusPolicy() & Qt::TabFocus))
            continue;
        // A button inside a scrolled area, at any depth, can be brought into view, so its present
        // place is not judged.
        bool scrolled = false;
        for (const QWidget* up = button->parentWidget(); up && up != window;
             up = up->parentWidget())
            scrolled = scrolled || qobject_cast<const QAbstractScrollArea*>(up);
        const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
        // The whole button must lie inside: one at x 380 and 40 px wide in a window of 400 px
        // sticks out by 20 and is reported.
        if (!scrolled && !window->rect().contains(area))
            lines.append(window->objectName() + QStringLiteral(": ") + controlName(button, window) +
                         QStringLiteral(": out of sight, reached by Tab"));
    }
    return lines;
}

} // namespace qbtest
