/*
 * Runs one trader's rate list, charges or rebates as the RateListKind says: filters above the
 * columns, sorting, edits, saving and copying to other traders. Load empties the list, starts the
 * read and hands the rows to Show, which adds those that pass the filters or, on a load without
 * kept filters, adds them all and refills the combos. Edit changes a cell and marks its row; Save
 * later collects the marked rows, while Replicate takes the selected ones through two dialogs to
 * CopyRows. Filter, column and cell share one index throughout.
 */
#include "qb/RateList.h"

#include "qb/Access.h"
#include "qb/ChargeOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Marks.h"
#include "qb/RateRules.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmPrompt.h"
#include "qb/frmUserMgmt.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

namespace qb {

namespace {

// The place of "Charge" in one kind and of "Rebate" in the other. Edit writes to it in both, so a
// column put in before it would move the rate away from this index.
constexpr int kRateColumn = 4;

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// The order of the combos' entries and of a sorted column: by text (so 10
// comes before 9), letter case ignored first, then counted.
bool textOrder(const QString& a, const QString& b) {
    // The second comparison, which counts letter case, breaks ties: "add" and "Add" get a fixed
    // order, and only identical texts rank as equal.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b) < 0;
}

class RateRow : public QTreeWidgetItem {
public:
    RateRow(QTreeWidget* list, const QStringList& cells) : QTreeWidgetItem(list, cells) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row outside a list has no sort column and compares by its first cell. Inside this
        // class text(c) is the item's own cell text, not the helper above.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return textOrder(text(c), other.text(c));
    }
};

} // namespace

const RateListKind& ChargesKind() {
    // Columns and filter names pair by position, as the constructor reads columns[n] for filter n;
    // an entry added to one needs its partner at the same place in the other. Widths are in twips
    // and become pixels at 15 to one: 1000 gives 66.
    static const RateListKind kind{
        "lstCommRate",
        "Charges",
        {{"Market", 1000, false},
         {"Liquidity", 1000, true},
         {"Listing", 900, false},
         {"ETF", 500, true},
         {"Charge", 920, false},
         {"Type", 980, false},
         {"Sliding", 500, false}},
        {"cmbMarketFilterRates", "cmbLiquidityFilterRates", "cmbListingFilterRates",
         "cmbETFFilterRates", "cmbChargeFilterRates", "cmbChargeTypeFilterRates",
         "cmbSlidingFilterRates"},
        "chargesReset",
        "Reset Charges Filters",
        "cmdReplicateCharges",
        "Copy Selected Charge(s) to...",
        "UpdateCommRates",
        charges::RateKind::Charges,
        "Change charge amount for ",
        "Enter new comm rate:",
        "Comm rate value has to be numeric",
        "Copy Charges Error!",
        "Charges copied from: ",
    };
    return kind;
}

const RateListKind& RebatesKind() {
    // The first four columns are those of the charges and the amount is again the fifth, which
    // lets Edit treat both kinds alike.
    static const RateListKind kind{
        "lstAdminRebates",
        "Rebates",
        {{"Market", 1000, false},
         {"Liquidity", 1000, true},
         {"Listing", 900, false},
         {"ETF", 500, true},
         {"Rebate", 920, false},
         {"Schedule", 980, false}},
        {"cmbMarketFilterRebates", "cmbLiquidityFilterRebates", "cmbListingFilterRebates",
         "cmbETFFilterRebates", "cmbRebateFilterRebates", "cmbScheduleFilterRebates"},
        "rebatesReset",
        "Reset Rebates Filters",
        "cmdReplicateRebates",
        "Copy Selected Rebate(s) to",
        "UpdateAdminRebates",
        charges::RateKind::Rebates,
        "Change rebate amount for ",
        "Enter new admin rebate:",
        "Admin rebate value has to be numeric",
        "Copy Rebates Error!",
        "Rebates copied from: ",
    };
    return kind;
}

// ---------------------------------------------------------------- controls

RateList::RateList(frmUserMgmt& editor, const RateListKind& kind, QWidget* frame)
    : editor_(editor), kind_(kind) {
    for (const char* name : kind.filterNames) {
        auto* combo = new QComboBox(frame);
        combo->setObjectName(text(name));
        combo->setEditable(false);
        // Taken before the combo is appended, so it is this combo's own position: 0 for the first,
        // 2 for the third.
        const int column = int(filters.size());
        combo->setFixedWidth(kind.columns[column].twips / 15);
        // The signal comes from a choice by the user, not from setCurrentIndex, so filling or
        // resetting the combos starts no load through here.
        connect(combo, &QComboBox::activated, this, [this, column] { FilterClick(column); });
        filters << combo;
        filterSelection << 0;
    }
    reset = new QToolButton(frame);
    reset->setObjectName(text(kind.resetName));
    reset->setToolTip(text(kind.resetTip));
    // Its icon comes when it first shows: the first icon of the style loads
    // image plugins, which the editor's hidden load at login need not wait for.
    reset->installEventFilter(this);
    connect(reset, &QToolButton::clicked, this, [this] { ResetFilters(); });

    captionLabel_ = new QLabel(text(kind.caption), frame);
    QFont bold = captionLabel_->font();
    bold.setBold(true);
    captionLabel_->setFont(bold);
    rightLabel = new QLabel(text(kind.rightName), frame);
    rightLabel->setObjectName(text(kind.rightName));
    // The label stays hidden; its name is the one under which Edit asks for the right.
    rightLabel->hide();

    list = new QTreeWidget(frame);
    list->setObjectName(text(kind.listName));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // Cells cannot be typed into directly: a new rate goes through Edit, which checks the number
    // and marks the row for saving.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(int(kind.columns.size()));
    QTreeWidgetItem* header = list->headerItem();
    for (int c = 0; c < kind.columns.size(); ++c) {
        header->setText(c, text(kind.columns[c].caption));
        header->setTextAlignment(c, kind.columns[c].centred ? Qt::AlignHCenter : Qt::AlignLeft);
        list->header()->resizeSection(c, kind.columns[c].twips / 15);
    }
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    // Each filter stays above its column, as wide as it.
    connect(list->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < filters.size())
            filters[column]->setFixedWidth(width);
    });
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ColumnClick(column); });
    // An item view gets its mouse events on the viewport, so a filter on the list itself would
    // miss the double click.
    list->viewport()->installEventFilter(this);

    copyButton = new QPushButton(text(kind.copyButtonCaption), frame);
    copyButton->setObjectName(text(kind.copyButtonName));
    copyButton->setAutoDefault(false);
    QFont buttonFont = copyButton->font();
    buttonFont.setBold(true);
    copyButton->setFont(buttonFont);
    connect(copyButton, &QPushButton::clicked, this, [this] { Replicate(); });
}

void RateList::AddTo(QBoxLayout* rows) {
    auto* filterRow = new QHBoxLayout;
    // No gaps between the combos, or they would drift away from the columns below them.
    filterRow->setSpacing(0);
    for (QComboBox* combo : filters)
        filterRow->addWidget(combo);
    filterRow->addStretch();
    filterRow->addWidget(reset);
    rows->addLayout(filterRow);
    rows->addWidget(captionLabel_);
    rows->addWidget(list, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(copyButton);
    buttonRow->addStretch();
    rows->addLayout(buttonRow);
}

bool RateList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == reset && e->type() == QEvent::Show && reset->icon().isNull())
        reset->setIcon(reset->style()->standardIcon(QStyle::SP_DialogResetButton));
    // A press on a row has already made it current, and the current row is what Edit reads.
    // Returning true keeps the view from handling the double click as well.
    if (watched == list->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        Edit();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

// ---------------------------------------------------------------- loading

void RateList::Clear(bool keepFilters) {
    // The list owns its rows, so this deletes them: a pointer to a row must not be kept across a
    // load.
    list->clear();
    if (!keepFilters) {
        for (QComboBox* combo : filters)
            combo->clear();
        filterSelection.fill(0);
    }
}

// Reads the trader's whole list again even for a change of filter; the filters are applied
// afterwards, in Show. The kind and the trader's id are copied when the load starts, so the read
// itself touches neither the editor nor the widgets.
void RateList::Load(bool keepFilters) {
    Clear(keepFilters);
    QList<QWidget*> hold{list, reset};
    for (QComboBox* combo : filters)
        hold << combo;
    editor_.work().startNamed(
        QStringLiteral("rates ") + text(kind_.listName), hold,
        [access = Access::Of(editor_.session()), kind = kind_.calls, trader = editor_.msUser] {
            return charges::ReadRates(access, kind, trader);
        },
        [this, keepFilters](const Outcome<QList<QStringList>>& rows) { Show(rows, keepFilters); });
}

void RateList::Show(const Outcome<QList<QStringList>>& rows, bool keepFilters) {
    // Load has already emptied the list, so a read that did not finish leaves it without rows.
    if (!rows.isDone()) {
        ApplySort();
        ShowIfNotDone(rows);
        return;
    }
    const int columns = int(kind_.columns.size());
    // Collected only when the filters were emptied. With kept filters the combos go on offering
    // the values of the last full load, not just those of the rows that pass. Each row must have
    // at least as many cells as the kind has columns.
    QList<QStringList> distinct(columns);
    QList<QSet<QString>> seen(columns);
    for (const QStringList& cells : rows.value()) {
        if (keepFilters && !MatchesFilters(cells))
            continue;
        AddRow(cells);
        if (keepFilters)
            continue;
        // The set tells whether a value is known, the list keeps it once: Add, Remove, Add gives
        // Add, Remove.
        for (int c = 0; c < columns; ++c)
            if (!seen[c].contains(cells[c])) {
                seen[c].insert(cells[c]);
                distinct[c] << cells[c];
            }
    }
    if (!keepFilters)
        FillFilters(distinct);
    ApplySort();
}

void RateList::AddRow(const QStringList& cells) {
    // The constructor puts the row into the list, which owns it from then on.
    auto* row = new RateRow(list, cells);
    for (int c = 0; c < kind_.columns.size(); ++c)
        if (kind_.columns[c].centred)
            row->setTextAlignment(c, Qt::AlignHCenter);
    marks::SetRowTag(row, 0);
}

// All the filters have to agree. Index 0 is the blank entry and -1 a combo without a choice, and
// both let any cell pass; otherwise the chosen text has to equal the cell, letter case included.
bool RateList::MatchesFilters(const QStringList& cells) const {
    for (int c = 0; c < filters.size(); ++c) {
        const QComboBox* combo = filters[c];
        if (combo->currentIndex() > 0 && Trim(combo->currentText()) != cells[c])
            return false;
    }
    return true;
}

void RateList::FillFilters(const QList<QStringList>& distinct) {
    for (int c = 0; c < filters.size(); ++c) {
        QStringList entries = distinct[c];
        std::sort(entries.begin(), entries.end(), textOrder);
        // Put in after the sorting so that it is sure to be at index 0, which MatchesFilters and
        // ResetFilters take as "no filter".
        entries.prepend(QString());
        // addItems appends, so this relies on Clear having emptied the combos first.
        filters[c]->addItems(entries);
        // The combo shows no choice while filterSelection holds 0, so picking the blank entry
        // first counts as no change and starts no load.
        filters[c]->setCurrentIndex(-1);
    }
    FitColumnsAndFilters();
}

void RateList::FitColumnsAndFilters() {
    // Columns are fitted to their cells, then widened only where the filter needs more: cells of
    // 70 pixels under a filter of 90 give 90 for both.
    FitColumnsToContents(list);
    QHeaderView* header = list->header();
    for (int c = 0; c < filters.size(); ++c) {
        if (WidthForEntries(filters[c]) > header->sectionSize(c))
            header->resizeSection(c, WidthForEntries(filters[c]));
        // Set here as well, because a column whose width did not change sends no sectionResized.
        filters[c]->setFixedWidth(header->sectionSize(c));
    }
}

// ---------------------------------------------------------------- filters and sorting

void RateList::FilterClick(int filter) {
    // The signal also comes when the same entry is picked again; the remembered index then saves a
    // needless read.
    const int chosen = filters[filter]->currentIndex();
    if (chosen == filterSelection[filter])
        return;
    filterSelection[filter] = chosen;
    Load(true);
}

void RateList::ResetFilters() {
    for (QComboBox* combo : filters)
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    // Setting an index in code does not reach FilterClick, so the remembered choices are reset by
    // hand, and one load serves all the combos.
    filterSelection.fill(0);
    Load(true);
}

void RateList::ColumnClick(int column) {
    sorted_ = true;
    // Only another click on the same column turns the order round; a different column takes over
    // the present one. After column 2 descending, a click on column 4 sorts that descending too.
    if (column == lastSortColumn)
        order_ = order_ == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    lastSortColumn = column;
    ApplySort();
}

void RateList::ApplySort() {
    // Until a header has been clicked the rows stay in the order they were read; from then on
    // every load sorts them again.
    if (!sorted_)
        return;
    // RateRow compares by the list's sort column, which Qt takes from the header's indicator only
    // while that is shown, so this comes before the sorting.
    list->header()->setSortIndicatorShown(true);
    list->sortItems(lastSortColumn, order_); // by the cells' texts
}

// ---------------------------------------------------------------- edits and saving

void RateList::Edit() {
    QTreeWidgetItem* row = list->currentItem();
    if (!editor_.isAllowed(text(kind_.rightName)) || !row)
        return;
    QString value;
    if (!PromptForValue(editor_.session(), text(kind_.promptText),
                        text(kind_.promptCaption) + row->text(0), value))
        return;
    if (!rates::RateNumber(value)) {
        MsgBox(text(kind_.notNumeric), vbExclamation, QStringLiteral("Invalid value"));
        return;
    }
    row->setText(kRateColumn, value);
    // Save picks rows by their tag and does not compare texts, so a new rate needs the mark to be
    // written.
    editor_.MarkRow(row);
}

void RateList::Save(const Sequence::Next& next) {
    // Gathered as plain texts before the work starts, so saving does not depend on the row items.
    // Without a marked row the list is empty, and SaveRates and next are called all the same.
    QList<charges::RateCells> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = list->topLevelItem(i); marks::RowTag(row) > 0)
            rows.append(Cells(row));
    // The rows and their audit record are written together or not at all.
    editor_.work().start(
        {list},
        [access = Access::Of(editor_.session()), kind = kind_.calls, user = editor_.msUser, rows] {
            return charges::SaveRates(access, kind, user, rows);
        },
        [this, next](const Outcome<Nothing>& saved) {
            // A save that did not go through keeps the marks: Update tries them again.
            if (!ShowIfNotDone(saved))
                editor_.ClearSavedMarks(list);
            // Called after a failed save too, so the caller's sequence goes on either way.
            next();
        });
}

QStringList RateList::Cells(const QTreeWidgetItem* row) const {
    // Takes the texts as shown: copying a row whose new rate is not saved yet copies the new rate.
    QStringList cells;
    for (int c = 0; c < kind_.columns.size(); ++c)
        cells << row->text(c);
    return cells;
}

// ---------------------------------------------------------------- copying

void RateList::Replicate() {
    // Walks from top to bottom, so the rows are copied in the order shown, whatever order they
    // were selected in. These pointers are read again after the dialogs, so the rows have to
    // outlive them.
    QList<const QTreeWidgetItem*> chosen;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            chosen << list->topLevelItem(i);
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("No item selected for copying!"), vbCritical,
               QStringLiteral("Error"));
        return;
    }
    QString targets;
    // Only the confirmation turns this true. A cancelled choice, an empty target list or a dialog
    // that fails leaves it false, and nothing is copied.
    bool proceed = false;
    CallShowingError([&] {
        std::unique_ptr<QWidget> pick =
            forms::Create(editor_.session(), QStringLiteral("frmAvailableUserList"));
        forms::ShowModal(*pick, &editor_);
        if (forms::Property(*pick, "iResult").toInt() == 1)
            targets = forms::Property(*pick, "Value").toString();
        if (!targets.isEmpty()) {
            std::unique_ptr<QWidget> confirm =
                forms::Create(editor_.session(), QStringLiteral("dlgCopyConfirmation"));
            forms::SetProperty(*confirm, "ref_Listview", QVariant::fromValue<QObject*>(list));
            forms::SetProperty(*confirm, "ref_Users", targets);
            forms::Invoke(*confirm, "Init");
            forms::ShowModal(*confirm, &editor_);
            proceed = forms::Property(*confirm, "iResult").toInt() == 1;
        }
    });
    if (!proceed) {
        // Giving up drops the selection, unlike a failed copy, which keeps it.
        list->clearSelection();
        return;
    }
    QList<charges::RateCells> rows;
    for (const QTreeWidgetItem* row : chosen)
        rows.append(Cells(row));
    CopyRows(targets, rows);
}

void RateList::CopyRows(const QString& targets, const QList<charges::RateCells>& rows) {
    editor_.work().start(
        {list, copyButton},
        [access = Access::Of(editor_.session()), kind = kind_.calls, targets, rows] {
            return charges::CopyRates(access, kind, targets, rows);
        },
        [this, targets](const Outcome<charges::RateCopyRun>& run) {
            if (run.isCancelled())
                return;
            // The qb:: is needed: inside this class a plain Show would find the member that fills
            // the list. A refusal is shown by the first step, whose false answer counts as
            // stopped.
            const bool stopped = qb::Show(run, {[](const charges::RateCopyRun& copied) {
                                                    if (copied.refused)
                                                        ShowRefusal(*copied.refused);
                                                    return !copied.refused;
                                                },
                                                StopAt(charges::RateCopyPart::Row)});
            if (stopped) {
                // The rows before stay copied; the selection stays for another try.
                MsgBox(text(kind_.copyError), vbCritical + vbOKCancel);
                return;
            }
            MsgBox(text(kind_.copySuccess) + editor_.msUser + kCrLf + QStringLiteral("to: ") +
                       targets + kCrLf + QStringLiteral("successfully!"),
                   vbInformation + vbOKCancel);
            list->clearSelection();
        });
}

} // namespace qb
