/*
 * Works out how much width controls, columns and windows need for their text, and grows them to
 * it. The width functions turn a pixel width of text into the width of a whole control by asking
 * that control's style, and the fitting functions hand the result to AtLeastWide. Columns are
 * reached through ColumnHeader, so a view that is neither a table nor a tree is left as it is.
 * WidenToShowColumns adds up the columns as they stand, so FitColumnsToContents has to run before
 * it to count.
 */
#include "qb/TextFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace qb {

namespace {

// What a window manager adds around a window: borders and the title bar.
constexpr QSize kFrameAllowance(8, 32);
// A line edit's own margin on each side, and the caret after the text.
constexpr int kLineEditMargins = 2 * 2 + 1;

// What a column wants: its caption and its rows' texts.
int wantedWidth(QAbstractItemView* list, QHeaderView* header, int column) {
    return std::max(header->sectionSizeHint(column), list->sizeHintForColumn(column));
}

} // namespace

QHeaderView* ColumnHeader(const QAbstractItemView* list) {
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->header();
    return nullptr;
}

// Raises the maximum before the minimum, so that the minimum does not pass a lower maximum. Limits
// of 50 and 80 with a width of 120 both become 120; limits already that high stay.
void AtLeastWide(QWidget* control, int width) {
    if (control->maximumWidth() < width)
        control->setMaximumWidth(width);
    if (control->minimumWidth() < width)
        control->setMinimumWidth(width);
}

// `text` is a width in pixels, not a number of characters. A widget that is neither a combo box
// nor a line edit gets it back unchanged.
int WidthForText(const QWidget* box, int text) {
    const int height = box->fontMetrics().height();
    if (const auto* combo = qobject_cast<const QComboBox*>(box)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int inside = text + (combo->isEditable() ? kLineEditMargins : 2);
        return combo->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(inside, height), combo)
            .width();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QMargins margins = edit->textMargins();
        // Text margins lie inside the frame, so they go into the size the style wraps; contents
        // margins lie outside it and are added to the style's answer. A text of 100 with no text
        // margins asks the style for a frame around 105.
        const int inside = text + kLineEditMargins + margins.left() + margins.right();
        const QSize framed = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                             QSize(inside, height), edit);
        const QMargins contents = edit->contentsMargins();
        return framed.width() + contents.left() + contents.right();
    }
    return text;
}

int WidthForCharacters(const QWidget* box, int characters) {
    return WidthForText(
        box, box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))));
}

// A combo box without entries gives a text width of 0, so the result is what the style needs for
// its frame and arrow.
int WidthForEntries(const QComboBox* combo) {
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    return WidthForText(combo, widest);
}

void FitToCharacters(QWidget* box, int characters) {
    AtLeastWide(box, WidthForCharacters(box, characters));
}

// A box is sized by its own maxLength: one for 8 characters gets the width of eight zeros. Boxes
// that do not show their text as typed, such as passwords, are passed over.
void FitShortBoxes(QWidget* container) {
    for (QLineEdit* box : container->findChildren<QLineEdit*>())
        if (box->maxLength() <= kShortFieldLength && box->echoMode() == QLineEdit::Normal)
            FitToCharacters(box, box->maxLength());
}

void FitToEntries(QComboBox* combo) {
    AtLeastWide(combo, WidthForEntries(combo));
}

void FitColumnsToContents(QAbstractItemView* list) {
    QHeaderView* header = ColumnHeader(list);
    if (!header || !list->model())
        return;
    for (int column = 0; column < header->count(); ++column) {
        // A hidden section reports size 0 and would look too narrow here.
        if (header->isSectionHidden(column))
            continue;
        const int wanted = wantedWidth(list, header, column);
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

// The window's frame is not part of its size, so the allowance comes off first: 1920 by 1040
// available leaves 1912 by 1008. Without a screen the wanted size stands.
QSize SizeOnScreen(const QWidget* window, QSize wanted) {
    const QScreen* screen = window->screen();
    if (!screen)
        return wanted;
    const QSize room = screen->availableGeometry().size() - kFrameAllowance;
    return wanted.boundedTo(room);
}

void WidenToShowColumns(QAbstractItemView* list) {
    QHeaderView* header = ColumnHeader(list);
    if (!header)
        return;
    int columns = 0;
    int last = -1;
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column)) {
            columns += header->sectionSize(column);
            last = column;
        }
    // A stretched last column counts with what it wants, not with the rest it fills.
    if (last >= 0 && header->stretchLastSection())
        columns += wantedWidth(list, header, last) - header->sectionSize(last);
    const int wanted = columns + 2 * list->frameWidth() +
                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // The window grows by what the list lacks: a list 500 wide that wants 620 asks for a window
    // 120 wider.
    const int missing = wanted - list->width();
    if (missing <= 0)
        return;
    QWidget* window = list->window();
    const QSize size = SizeOnScreen(window, window->size() + QSize(missing, 0));
    // The size cut to the screen can be smaller than a window that is already too big; such a
    // window is not shrunk. The height passed is the window's own, as the cut may have lowered
    // that too.
    if (size.width() > window->width())
        window->resize(size.width(), window->height());
}

void FillWithColour(QWidget* widget, const QColor& fill) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, fill);
    colours.setColor(QPalette::WindowText, TextColourOn(fill));
    widget->setPalette(colours);
    // A child widget shows its parent's background unless it fills its own, so the palette alone
    // would not colour it.
    widget->setAutoFillBackground(true);
}

} // namespace qb
