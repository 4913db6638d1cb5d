/*
 * Shows a load's result sets as rows of formatted text in a table view, and copies or prints a
 * list. ReportLoad drives the list in a fixed order: clearRows, setCopyWidths, appendResult for
 * the result sets, then endLoad. appendResult reads a record through ReportRow, skips it when its
 * trader is not allowed, makes the column texts with cellText and passes them to ReportRowsModel,
 * which the view displays. Errors raised on the way are left to the load, while CopyList and
 * PrintList show theirs themselves.
 */
#include "qb/ReportList.h"
#include "qb/ServiceBoxes.h"

#include "qb/Currency.h"
#include "qb/DbCalls.h"
#include "qb/ListExport.h"
#include "qb/ReportPrinting.h"
#include "qb/ReportText.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <optional>

namespace qb {

namespace {
// 1440 twips to the inch at 96 pixels to the inch: a column of 1500 twips becomes 100 pixels wide.
constexpr int kTwipsPerPixel = 15;
} // namespace

// ---------------------------------------------------------------- rows

int ReportRow::column(const QString& field) const {
    // An unknown field name throws, so a wrong name in a column definition fails the load instead
    // of showing blank cells.
    const int c = rows_.columnIndex(field);
    if (c < 0)
        throw RuntimeError(ado::err::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to "
                                          "the requested name or ordinal (field %1).")
                               .arg(field));
    return c;
}

QVariant ReportRow::value(const QString& field) const {
    // Only strings are trimmed; other values keep their type, which the formats use to choose
    // their way.
    const QVariant v = rows_.value(row_, column(field));
    return v.typeId() == QMetaType::QString ? QVariant(Trim(v.toString())) : v;
}

bool ReportRow::isNull(const QString& field) const {
    return rows_.isNull(row_, column(field));
}

QString ReportRow::text(const QString& field) const {
    return Trim(rows_.text(row_, column(field)));
}

namespace {
// The number as an exact amount where it has at most four decimals: an
// amount itself, or a double or text by its decimal digits, so that 1.005
// rounds as written and not as its binary fraction falls.
std::optional<Currency> ExactAmount(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    // The shortest form has the fewest digits that read back as the same double: 1.005 is written
    // "1.005", although the stored binary value lies slightly below it.
    if (value.typeId() == QMetaType::Double)
        return Currency::tryParse(
            QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest));
    if (value.typeId() == QMetaType::QString)
        return Currency::tryParse(value.toString().trimmed());
    return std::nullopt;
}
} // namespace

ReportFormat ReportFormats::Number(int decimals) {
    return [decimals](const QVariant& value) {
        if (const std::optional<Currency> amount = ExactAmount(value))
            return FormatNumber(*amount, decimals);
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            return IsNumeric(text) ? FormatNumber(CDbl(text), decimals) : text;
        }
        return FormatNumber(value.toDouble(), decimals);
    };
}

ReportFormat ReportFormats::ShortDate() {
    // The qb:: is needed: without it the name would find this function itself. A time part is
    // dropped by toDate.
    return [](const QVariant& value) { return qb::ShortDate(value.toDate()); };
}

// ---------------------------------------------------------------- list

ReportList::ReportList(QWidget* parent, const char* name, QList<ReportColumn> columns,
                       const ReportListLook& look)
    : QTableView(parent), columns_(std::move(columns)) {
    setObjectName(QString::fromLatin1(name));
    QStringList captions;
    for (const ReportColumn& column : columns_)
        captions.append(column.caption);
    model_ = new ReportRowsModel(captions, this);
    for (int c = 0; c < columns_.size(); ++c)
        model_->setAlignment(c, columns_[c].alignment | Qt::AlignVCenter);
    model_->setCheckable(look.checkBoxes);
    model_->setFirstColumnEditable(look.inPlaceEdit);
    // Alignments, check boxes and editing are set before this, as the model sends no signal for
    // them.
    setModel(model_);

    if (!look.fontFamily.isEmpty()) {
        QFont font(look.fontFamily);
        font.setPointSizeF(look.pointSize);
        font.setBold(look.bold);
        setFont(font);
    }
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(look.multiSelect ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    setEditTriggers(look.inPlaceEdit
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    // Without keepSelection the selected rows are painted like the others while the window is
    // inactive; they remain selected.
    if (!look.keepSelection) {
        QPalette colours = palette();
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
        setPalette(colours);
    }
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // The row height comes from the font's metrics, so this must follow setFont.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The header takes no clicks until setSortByHeader turns them on.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < columns_.size(); ++c)
        setColumnWidth(c, columns_[c].twips / kTwipsPerPixel);

    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit rowClicked(index.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

QList<int> ReportList::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order, so the rows are put in ascending order here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReportList::setSortByHeader(bool sort) {
    horizontalHeader()->setSectionsClickable(sort);
    // Dropping the earlier connection first keeps a second call with true from sorting twice per
    // click.
    disconnect(horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
    if (sort)
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            // Remembered so that endLoad can sort the next load's rows by the same column.
            sortColumn_ = column;
            model_->sortByText(column);
        });
}

void ReportList::clearRows() {
    model_->clear();
}

void ReportList::setCopyWidths(long rows) {
    // Returning here leaves the widths as they were, for instance those of an earlier load when
    // this one brought no rows.
    if (widthsWhen == CopyWidthsWhen::Never || (widthsWhen == CopyWidthsWhen::Rows && rows == 0))
        return;
    for (int c = 0; c < columns_.size(); ++c)
        model_->setCopyWidth(c, columns_[c].copyWidth);
}

QString ReportList::cellText(const ReportColumn& column, const ReportRow& row) const {
    // A composed column comes first and gets the whole row, so nulls in the fields it reads are
    // its own matter.
    if (column.compose)
        return column.compose(row);
    if (row.isNull(column.field)) {
        if (column.nullAllowed)
            return column.nullText;
        // Ends the load with an error; the rows added before this one stay in the list.
        Raise(vbErrInvalidNull);
    }
    return column.format ? column.format(row.value(column.field)) : row.text(column.field);
}

const Session& ReportList::traderSessionOrFail() const {
    // Reached only for a list with a traderField, which needs traderSession set before its rows
    // arrive.
    if (!traderSession)
        throw RuntimeError(91, QStringLiteral("The list filters by trader without a session"));
    return *traderSession;
}

void ReportList::appendResult(const ado::Rows& result) {
    for (long r = 0; r < result.rowCount(); ++r) {
        const ReportRow row(result, r);
        if (!traderField.isEmpty()) {
            // A null trader is an error, not a row to skip.
            if (row.isNull(traderField))
                Raise(vbErrInvalidNull);
            if (!IsAllowedTrader(traderSessionOrFail(), row.text(traderField)))
                continue;
        }
        // All texts are made before the model is touched, so a cell that fails leaves neither half
        // a row nor a widened column.
        QStringList cells;
        for (const ReportColumn& column : columns_)
            cells.append(cellText(column, row));
        // Must come before appendRow, which takes the texts away by move.
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_[c].grows)
                model_->growCopyWidth(c, cells[c]);
        model_->appendRow(std::move(cells));
    }
}

void ReportList::endLoad() {
    // Rows arrive in the procedure's order, so the sort chosen by header is applied again. A
    // column below 0 means no sort.
    if (sortColumn_ >= 0)
        model_->sortByText(sortColumn_);
    FitColumnsToContents(this);
}

// ---------------------------------------------------------------- copy, print

void CopyList(const QAbstractItemView* list) {
    CallShowingError([&] {
        // Made before the clipboard is cleared, so a failure here leaves its old contents in
        // place.
        const QString text = ListViewToText(list);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            throw RuntimeError(521, QStringLiteral("Can't open Clipboard"));
        clipboard->clear();
        clipboard->setText(text);
    });
}

void PrintList(Session& session, const QString& title, const QAbstractItemView* list,
               int leftMargin, int topMargin) {
    // Printing and the message about it run in one guarded call: when printing throws, the message
    // is skipped and the error box comes instead.
    CallShowingError(
        [&] { SayWherePrinted(PrintListView(session, title, list, leftMargin, topMargin)); });
}

} // namespace qb
