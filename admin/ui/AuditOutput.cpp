/*
 * Shows audit records as a list in which each row is a small text document, built from the model's
 * rows whenever it is painted, measured or copied. Only the row heights are cached, and they hold
 * for one viewport width. setRecords supplies the model and resets everything tied to the previous
 * one. A search keeps its match as a row, a start and a length, which painting, scrolling and
 * copying share; a new selection by the user drops it. Those offsets are counted in RecordText but
 * used as positions in the documents, so both must lay out a record's characters identically.
 */
#include "qb/AuditOutput.h"

#include "qb/ListCopy.h"
#include "qb/RowsModel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace qb {

namespace {

// Each line break starts a new block and takes one position, just as in the plain text. A first
// part "ab" with the value "cd" fills positions 0 to 3 and its break 4, so the next part starts at
// 5 in both. Any extra character inserted here would shift the highlighted match.
void AppendRecord(QTextCursor& cursor, const audit::Record& record) {
    QTextCharFormat label;
    label.setFontWeight(QFont::Bold);
    const QTextCharFormat value;
    for (const auto& [caption, text] : audit::RecordParts(record)) {
        cursor.insertText(caption, label);
        cursor.insertText(text + QLatin1Char('\n'), value);
    }
}

} // namespace

class AuditOutput::Delegate : public QStyledItemDelegate {
public:
    // The view is also the parent, so it deletes the delegate and the plain pointer stays valid as
    // long as it is used.
    explicit Delegate(AuditOutput* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const long row = index.row();
        const std::unique_ptr<QTextDocument> document = view_->recordDocument(row);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected)
            painter->fillRect(option.rect, option.palette.highlight());
        // The document draws from its own origin, so the painter is moved to the row first; the
        // clip after it is then given in row coordinates and keeps text from running into the next
        // record.
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        context.palette.setColor(QPalette::Text,
                                 selected ? option.palette.color(QPalette::HighlightedText)
                                          : option.palette.color(QPalette::Text));
        // The match is drawn as a selection inside the document. The row itself is not selected
        // then, because find clears the list's selection.
        if (row == view_->foundRow_) {
            QAbstractTextDocumentLayout::Selection found;
            found.cursor = QTextCursor(document.get());
            found.cursor.setPosition(int(view_->foundStart_));
            found.cursor.setPosition(int(view_->foundStart_ + view_->foundLength_),
                                     QTextCursor::KeepAnchor);
            found.format.setBackground(option.palette.highlight());
            found.format.setForeground(option.palette.highlightedText());
            context.selections.append(found);
        }
        document->documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Must agree with paint: both lay the text out at the viewport's width, which decides where
    // lines wrap and so how tall the row is.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {view_->viewport()->width(), view_->recordHeight(index.row())};
    }

private:
    AuditOutput* view_;
};

AuditOutput::AuditOutput(QWidget* parent) : QListView(parent), delegate_(new Delegate(this)) {
    setItemDelegate(delegate_);
    LeaveCopyToList(this);
    // Records differ in height, and measuring one means laying out its text. Batches of 50 spread
    // that work, and scrolling by pixel lets a record taller than the viewport be read to its end.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    setBatchSize(50);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Takes ownership of the model; null empties the view. The match and the heights are reset first,
// since they refer to rows of the old model, which is deleted only after the view has let go of
// it. Passing the model already set would delete it while in use.
void AuditOutput::setRecords(RowsModel* records) {
    RowsModel* previous = records_;
    records_ = records;
    heights_.clear();
    foundRow_ = -1;
    foundLength_ = 0;
    columns_ = {};
    if (records) {
        records->setParent(this);
        const ado::Rows& rows = records->rows();
        columns_ = {rows.columnIndex(QStringLiteral("auditDate")),
                    rows.columnIndex(QStringLiteral("auditSource")),
                    rows.columnIndex(QStringLiteral("auditMachine")),
                    rows.columnIndex(QStringLiteral("auditUser")),
                    rows.columnIndex(QStringLiteral("auditDetails"))};
    }
    setModel(records);
    // setModel creates a new selection model each time, so the connection has to be made anew.
    if (records)
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!finding_)
                clearFound();
        });
    if (previous)
        previous->clear(); // its memory serves the records read next
    delete previous;
}

// Counts what the model has received, which can be more than the view has fetched so far;
// showAllReceived closes that gap.
long AuditOutput::recordCount() const {
    return records_ ? records_->receivedCount() : 0;
}

// A row out of range gives an empty record, and a missing column or a NULL gives an empty text, so
// callers need no checks of their own.
audit::Record AuditOutput::record(long row) const {
    audit::Record record;
    if (!records_ || row < 0 || row >= recordCount())
        return record;
    const ado::Rows& rows = records_->rows();
    auto text = [&](int column) {
        return column < 0 || rows.isNull(row, column) ? QString() : rows.text(row, column);
    };
    if (columns_.date >= 0)
        record.date = rows.value(row, columns_.date).toDateTime();
    record.source = text(columns_.source);
    record.machine = text(columns_.machine);
    record.user = text(columns_.user);
    record.details = text(columns_.details);
    return record;
}

std::unique_ptr<QTextDocument> AuditOutput::newDocument() const {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font());
    document->setDocumentMargin(2);
    document->setUndoRedoEnabled(false);
    return document;
}

std::unique_ptr<QTextDocument> AuditOutput::recordDocument(long row) const {
    std::unique_ptr<QTextDocument> document = newDocument();
    QTextCursor cursor(document.get());
    AppendRecord(cursor, record(row));
    document->setTextWidth(viewport()->width());
    return document;
}

// A height of 0 means not measured yet. The cache grows to the full record count at once: with 120
// records received, asking for row 0 makes 120 entries, of which one is measured. Fractions are
// rounded up, 35.2 to 36, so that the last line is not cut off.
int AuditOutput::recordHeight(long row) const {
    const int width = viewport()->width();
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    if (row < 0)
        return 0;
    if (size_t(row) >= heights_.size())
        heights_.resize(std::max<size_t>(row + 1, size_t(recordCount())), 0);
    int& height = heights_[row];
    if (height == 0)
        height = int(std::ceil(recordDocument(row)->size().height()));
    return height;
}

void AuditOutput::resizeEvent(QResizeEvent* event) {
    // Cleared before the base class handles the event, as its new layout may ask for heights at
    // once.
    heights_.clear();
    QListView::resizeEvent(event);
}

void AuditOutput::clearFound() {
    if (foundRow_ < 0)
        return;
    foundRow_ = -1;
    foundLength_ = 0;
    viewport()->update();
}

void AuditOutput::showAllReceived() {
    while (records_ && records_->canFetchMore())
        records_->fetchMore();
}

// The offset counts only in the starting row: from row 3, offset 40, row 3 is searched from 40 and
// row 4 from 0. The search ends at the last received record without wrapping round, and finding
// nothing leaves the earlier match marked.
std::optional<AuditOutput::Position> AuditOutput::find(const QString& what, Position from,
                                                       audit::FindMode mode) {
    for (long row = std::max(0L, from.row); row < recordCount(); ++row) {
        const qsizetype at = audit::FindInText(audit::RecordText(record(row)), what,
                                               row == from.row ? from.offset : 0, mode);
        if (at < 0)
            continue;
        // Clearing the selection fires the handler set up in setRecords; the flag tells it that
        // this change is not the user's.
        finding_ = true;
        clearSelection();
        finding_ = false;
        foundRow_ = row;
        foundStart_ = at;
        foundLength_ = what.size();
        scrollToFound();
        viewport()->update();
        return Position{row, at};
    }
    return std::nullopt;
}

void AuditOutput::scrollToFound() {
    // The match may lie in a record the view has not fetched, for which the model would have no
    // valid index.
    showAllReceived();
    const QModelIndex index = records_->index(int(foundRow_), 0);
    if (visualRect(index).isEmpty()) {
        // Records are laid out in batches: a match beyond them needs them all.
        setLayoutMode(QListView::SinglePass);
        doItemsLayout();
        setLayoutMode(QListView::Batched);
    }
    // Moves the current row without selecting it; a selection here would fire the handler that
    // drops the match.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    // A tall record: bring the match's own line into view.
    const std::unique_ptr<QTextDocument> document = recordDocument(foundRow_);
    // Lines are looked up by position within their block: a match at 120 in a block starting at
    // 100 is sought at 20.
    const QTextBlock block = document->findBlock(int(foundStart_));
    const QTextLine line = block.layout()->lineForTextPosition(int(foundStart_ - block.position()));
    const qreal lineTop = document->documentLayout()->blockBoundingRect(block).top() +
                          (line.isValid() ? line.y() : 0);
    const int visibleTop = visualRect(index).top() + int(lineTop);
    // Scrolls on when less than two text lines of room remain below the top of the match's line,
    // and puts that line a third of the way down. In a viewport 600 high, a line at 900 moves the
    // bar by 700 and ends up at 200.
    if (visibleTop + 2 * fontMetrics().height() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visibleTop -
                                      viewport()->height() / 3);
}

QString AuditOutput::foundText() const {
    if (foundRow_ < 0)
        return {};
    return audit::RecordText(record(foundRow_)).mid(foundStart_, foundLength_);
}

QList<long> AuditOutput::selectedRows() const {
    QList<long> rows;
    if (!selectionModel())
        return rows;
    // A selection spans every column of the records it holds: each record once.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    // Sorted so that copied records follow the order of the list, and because unique drops only
    // neighbouring duplicates: 4, 2, 4 becomes 2, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// A marked match counts as a selection, although no row is selected then.
bool AuditOutput::hasSelection() const {
    return foundRow_ >= 0 || !selectedRows().isEmpty();
}

QString AuditOutput::selectedText() const {
    if (foundRow_ >= 0)
        return foundText();
    QString text;
    for (long row : selectedRows())
        text += audit::RecordText(record(row));
    return text;
}

// The formatted counterpart of selectedText, with the same precedence of the match. The match is
// cut from a temporary document of its record so that bold labels stay bold.
std::unique_ptr<QTextDocument> AuditOutput::selectionDocument() const {
    std::unique_ptr<QTextDocument> document = newDocument();
    QTextCursor cursor(document.get());
    if (foundRow_ >= 0) {
        const std::unique_ptr<QTextDocument> source = recordDocument(foundRow_);
        QTextCursor found(source.get());
        found.setPosition(int(foundStart_));
        found.setPosition(int(foundStart_ + foundLength_), QTextCursor::KeepAnchor);
        cursor.insertFragment(found.selection());
        return document;
    }
    for (long row : selectedRows())
        AppendRecord(cursor, record(row));
    return document;
}

// Covers every received record, whether the view has fetched it or not, with an empty line after
// each.
std::unique_ptr<QTextDocument> AuditOutput::wholeDocument() const {
    std::unique_ptr<QTextDocument> document = newDocument();
    QTextCursor cursor(document.get());
    for (long row = 0; row < recordCount(); ++row) {
        AppendRecord(cursor, record(row));
        cursor.insertText(QStringLiteral("\n"));
    }
    return document;
}

void AuditOutput::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (hasSelection())
            QApplication::clipboard()->setText(selectedText());
        // Returns even with nothing to copy, since the base view would otherwise put the current
        // item's own text on the clipboard.
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace qb
