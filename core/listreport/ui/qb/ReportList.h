#pragma once
// A list of a list report: a report-view list (full-row selection, grid
// lines) over a ReportRowsModel, with the columns the report declares and
// the way each result row becomes a list row.
//
//   auto* lv = new qb::ReportList(this, "lvCharges",
//       {{"Date", 1200, "TradeDate", 10, qb::ReportFormat::ShortDate()},
//        {"Trader", 1000, "TraderID", 8},
//        {"Amount", 1400, "Amount", 12, qb::ReportFormat::Number(2)}},
//       {.multiSelect = true});
//   lv->traderField = "TraderID"; // rows of other offices are skipped
//   lv->widthsWhen = qb::CopyWidthsWhen::Rows;
//
// The rows come from ReportLoad; CopyList and PrintList do Copy and Print.
#include "ado/Ado.h"
#include "qb/ReportLoad.h"
#include "qb/ReportRowsModel.h"

#include <QTableView>
#include <functional>

namespace qb {

class Session;

// One row of a result as the columns read it.
class ReportRow {
public:
    ReportRow(const ado::Rows& rows, long row) : rows_(rows), row_(row) {}
    // The field's value (a text trimmed); Item not found for a missing field.
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    // The field's text as the data layer writes it, trimmed ("" for NULL).
    QString text(const QString& field) const;

private:
    int column(const QString& field) const;
    const ado::Rows& rows_;
    long row_;
};

// How a column writes its value (after trimming).
using ReportFormat = std::function<QString(const QVariant& value)>;
namespace ReportFormats {
// The number rounded to N decimals with grouping, leading zero and sign
// (FormatNumber); a text that is no number is shown as it is.
ReportFormat Number(int decimals);
// The short date form of the workstation (four-digit year).
ReportFormat ShortDate();
} // namespace ReportFormats

struct ReportColumn {
    QString caption;
    int twips = 1440;         // display width; also the column's width on paper
    QString field;            // the result column shown (letter case ignored)
    int copyWidth = 0;        // set at the load (see CopyWidthsWhen)
    ReportFormat format = {}; // none: the trimmed text
    bool grows = false;       // the copy width grows to the longest text put in
    // Instead of a field: the text composed from the whole row (trimmed and
    // formatted by the function itself).
    std::function<QString(const ReportRow&)> compose = {};
    // A NULL in `field` is an error that stops the load, unless allowed:
    // then the column shows nullText.
    bool nullAllowed = false;
    QString nullText = {};
    Qt::Alignment alignment = Qt::AlignLeft;
};

// When the load sets the columns' copy widths: at every load, only when at
// least one row came back, or never (the report sets them itself).
enum class CopyWidthsWhen { Always, Rows, Never };

struct ReportListLook {
    QString fontFamily = {}; // empty: the window's font
    double pointSize = 0;
    bool bold = false;
    bool multiSelect = false;
    bool keepSelection = true; // the selected rows stay highlighted without the focus
    bool inPlaceEdit = false;  // the first column of the selected row, by a further click
    bool checkBoxes = false;   // a check box per row
};

class ReportList : public QTableView, public ReportTarget {
    Q_OBJECT
public:
    ReportList(QWidget* parent, const char* name, QList<ReportColumn> columns,
               const ReportListLook& look = {});

    ReportRowsModel* rows() const { return model_; }
    const QList<ReportColumn>& columns() const { return columns_; }
    int rowCount() const { return model_->receivedCount(); }
    QString text(int row, int column) const { return model_->text(row, column); }
    // The selected rows, in list order.
    QList<int> selectedRows() const;

    // Skip result rows whose trimmed value of this field IsAllowedTrader refuses.
    QString traderField;
    const Session* traderSession = nullptr; // whose traders traderField admits
    CopyWidthsWhen widthsWhen = CopyWidthsWhen::Always;
    // A click on a column header sorts the list by its text, ascending; later
    // loads keep the sort.
    void setSortByHeader(bool sort);

    // The load's steps: empty the rows; set the copy widths (rows: how many
    // rows came back); add the rows of one result set, in order. A NULL in a
    // shown column throws Invalid use of Null with the rows before it added.
    bool keepsTradersOnly() const override { return !traderField.isEmpty(); }
    void clearRows() override;
    void setCopyWidths(long rows) override;
    void appendResult(const ado::Rows& result) override;
    // After the rows of a load: the header sort, when one was chosen.
    void endLoad() override;

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);

private:
    const Session& traderSessionOrFail() const;
    QString cellText(const ReportColumn& column, const ReportRow& row) const;

    QList<ReportColumn> columns_;
    ReportRowsModel* model_;
    int sortColumn_ = -1;
};

// Copy: the clipboard emptied, then the list's copy text (ListViewToText) on
// it. Print: the list as a titled report (PrintListView). A failure shows the
// error box; the list stays as it is.
void CopyList(const QAbstractItemView* list);
void PrintList(Session& session, const QString& title, const QAbstractItemView* list,
               int leftMargin = 400, int topMargin = 400);

} // namespace qb
