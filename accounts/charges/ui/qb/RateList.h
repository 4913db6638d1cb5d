#pragma once
// One list of the Rates section (the charges or the rebates) with its filter
// combos, reset button, header sort, edits, saver and copy button. The two
// lists differ only in what RateListKind says.
#include "qb/ChargeOperations.h"
#include "qb/OrderedSave.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

class frmUserMgmt;

struct RateColumn {
    const char* caption;
    int twips; // width
    bool centred;
};

// Columns 0 to 3 are market, liquidity, listing and ETF, column 4 the rate
// (as the kind's calls read and write them); each column has its filter combo.
struct RateListKind {
    const char* listName;
    const char* caption; // the label above the list
    QList<RateColumn> columns;
    QList<const char*> filterNames;
    const char* resetName;
    const char* resetTip;
    const char* copyButtonName;
    const char* copyButtonCaption;
    const char* rightName; // edits and copies; also a hidden label of the frame
    charges::RateKind calls;
    // Texts.
    const char* promptCaption; // followed by the market
    const char* promptText;
    const char* notNumeric;
    const char* copyError;   // a row was not copied
    const char* copySuccess; // followed by the trader, the targets
};

const RateListKind& ChargesKind();
const RateListKind& RebatesKind();

class RateList : public QObject {
    Q_OBJECT
public:
    RateList(frmUserMgmt& editor, const RateListKind& kind, QWidget* frame);

    // Adds the list's controls to the section's layout, top to bottom.
    void AddTo(QBoxLayout* rows);

    QTreeWidget* list;
    QList<QComboBox*> filters;
    QToolButton* reset;
    QLabel* rightLabel; // hidden
    QPushButton* copyButton;

    // The last index chosen in each filter combo; 0 means no filter.
    QList<int> filterSelection;
    int lastSortColumn = 0;

    // Empties the list (keepFilters false: and the combos) before a load.
    void Clear(bool keepFilters);
    // Reads the list for the loaded trader and shows it (Show).
    void Load(bool keepFilters);
    // The rows read: keepFilters false rebuilds the combos from them and
    // shows every row; true shows the rows that match the combos' entries.
    void Show(const Outcome<QList<QStringList>>& rows, bool keepFilters);
    void FilterClick(int filter);
    void ResetFilters();
    void ColumnClick(int column);
    // The double-click edit of the current row's rate.
    void Edit();
    // Sends every marked row to the update procedure with one audit record;
    // the list's marks are cleared once it saved; then the step goes on.
    void Save(const Sequence::Next& next);
    // The copy button: pick list, confirmation, one copy per selected row
    // (market, liquidity code, listing, ETF letter, rate and the further columns).
    void Replicate();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void AddRow(const QStringList& cells);
    bool MatchesFilters(const QStringList& cells) const;
    void FillFilters(const QList<QStringList>& distinct);
    // Columns as wide as their captions, texts and filter entries; filters as wide as their
    // columns.
    void FitColumnsAndFilters();
    void ApplySort();
    // A row's cells as the list shows them.
    QStringList Cells(const QTreeWidgetItem* row) const;
    void CopyRows(const QString& targets, const QList<charges::RateCells>& rows);

    frmUserMgmt& editor_;
    const RateListKind& kind_;
    QLabel* captionLabel_;
    bool sorted_ = false;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

} // namespace qb
