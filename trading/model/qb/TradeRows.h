#pragma once
// The rows of the trade and order list: each list row points at a row of the
// result as the data layer received it, and its texts (list columns, copy
// line) are made from that row when asked for. So a large result costs the
// rows themselves and a few bytes per shown row.
#include "ado/Ado.h"
#include "qb/Currency.h"
#include "qb/PooledDeque.h"
#include "qb/RowsModel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qb {

// The price text of a list row: four decimals in 12 characters below 1 for a
// symbol that does not start with "!", "/" or "."; else two in 10; longer
// results are used whole.
QString FormatPrice(Currency price, const QString& symbol);

// A date-time as the list shows it: a value, or a text with AM/PM read back,
// as "YYYY-MM-DD HH:MM:SS"; other texts unchanged.
QString ListTimeText(const ado::Rows& rows, long row, int column);
// "MM/DD/YY HH:MM:SS" of a date-time cell; other texts unchanged.
QString ShortTimeText(const ado::Rows& rows, long row, int column);

enum class ListKind { Trades, Tickets };
// Which query a result came from: the only one, or a half of a split range.
enum class RangePart { Only, HistoricHalf, RecentHalf };

// One result of the list with its columns looked up once.
struct ListSource {
    ado::Rows rows;
    ListKind kind;
    RangePart part;
    std::vector<int> field; // by the kind's field list, -1 when absent
};

// The trade and order list's model: the mode's column titles, rows added as
// the results stream in (in read order), a check box on every row, a key and
// a tool tip (the order id), a greyed state.
class TradeListModel : public TextRowsModel {
    Q_OBJECT
public:
    explicit TradeListModel(QObject* parent = nullptr);
    ~TradeListModel() override; // its rows are freed off this thread (ReleaseAside)

    void setColumns(const QStringList& titles, const QList<Qt::Alignment>& alignments);
    QString title(int column) const { return titles_.value(column); }
    void clear();

    // A new result; rows are added from it with addRow.
    int addSource(const ado::Rows& first, ListKind kind, RangePart part);
    void appendBatch(int source, const ado::Rows& batch);
    const ListSource& source(int source) const { return sources_[source]; }
    // Shows the given rows of a source (in this order), as one insertion.
    void addRows(int source, const std::vector<int32_t>& rows);
    long shownRows() const { return long(entries_.size()); }

    QString text(int row, int column) const override;
    QString key(int row) const;     // execution id of a trade, order id of a ticket
    QString toolTip(int row) const; // the order id
    QString copyLine(int row) const;
    // The copy lines of the first `rows` rows, in read order.
    QString copyText(long rows) const;

    bool isChecked(int row) const override {
        return size_t(row) < checked_.size() && checked_[row];
    }
    void setChecked(int row, bool checked) override;
    bool isGhosted(int row) const { return size_t(row) < ghosted_.size() && ghosted_[row]; }
    void setGhosted(int row, bool ghosted);
    // Takes a row out of the list; the copy text keeps it.
    void takeRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void checkChanged(int row);

protected:
    Qt::Alignment alignment(int column) const override;
    QVariant foreground(int row) const override;
    QVariant toolTipOf(int row) const override { return toolTip(row); }

private:
    struct Entry {
        int32_t row;
        int32_t source;
    };
    QStringList titles_;
    QList<Qt::Alignment> alignments_;
    std::vector<ListSource> sources_;
    PooledDeque<Entry> entries_; // grows without copying itself whole
    std::vector<bool> checked_;
    std::vector<bool> ghosted_;
    // The rows in read order as loaded, kept once a row was removed.
    PooledDeque<Entry> loadedEntries_;
    bool rowsRemoved_ = false;
    QString lineOf(const Entry& entry) const;
    void releaseRows();
};

// The list's columns in the order it shows them. Both layouts start alike;
// then each kind's own columns follow (the trades' last three come with the
// trades only).
namespace listcolumns {
enum : int {
    User,
    Other, // a trade's broker, a ticket's on-behalf-of
    Type,
    Solicited,
    Rep,
    Class,
    Symbol,
    Side,
    Quantity,
    Own // the first of the kind's own
};
}

namespace tradecolumns {
enum : int {
    Price = listcolumns::Own,
    Commission,
    DateTime,
    Market,
    MMID,
    ExecID,
    TKID,
    Liquidity,
    Capacity,
    Firm,
    LegID,
    ExecTime,
    ExecBroker = 28, // after seven blank columns
    Route,
    RawLiquidity,
    LastMarket,
    ExtLiquidity,
    Count
};
}

namespace ticketcolumns {
enum : int {
    Filled = listcolumns::Own,
    Cancelled, // cancelled and killed
    Price,
    Commission,
    DateTime,
    Market,
    Pref,
    TKID,
    ExchangeID,
    Capacity,
    Firm,
    TIF,
    CancelTime,
    LegID,
    ExecTime,
    OrderType,
    PriceType,
    LinkId,
    CancelLinkId,
    ExecBroker,
    Route,
    Count
};
}

// Field lists: the columns of the results that the list reads, by kind.
namespace tradefields {
enum : int {
    execUser,
    Broker,
    execLiquidityFlag,
    execLastMarket,
    execExtLiquidityInfo,
    execSymbol,
    execAction,
    execQuantity,
    execTime,
    ExecMarket,
    execLiquidity,
    tkID,
    acctype,
    issolicited,
    newrep,
    classcode,
    commission,
    capacity,
    ExecPrice,
    execMMID,
    execID,
    firm,
    LegID,
    ExecutorTimeStamp,
    ExecBroker,
    Route,
    Count
};
}
namespace ticketfields {
enum : int {
    tkUser,
    OnBehalfOf,
    tkLinkId,
    tkCancelLinkId,
    tkSymbol,
    tkAction,
    tkQuantity,
    tkEnteredDate,
    tkMarket,
    acctype,
    issolicited,
    newrep,
    classcode,
    commission,
    capacity,
    tkPref,
    Firm,
    tkTIF,
    tkCancelTime,
    tkPrice,
    tkID,
    tkQuantityExecuted,
    tkQuantityCancelled,
    tkQuantityKilled,
    tkExchReference,
    LegID,
    tkOrderType,
    tkPriceType,
    ExecutorTimeStamp,
    ExecBroker,
    Route,
    Count
};
}

// Raises Invalid use of Null (94) when a column of the row that has no
// default is NULL, and Invalid argument when the result lacks a column.
void CheckListRow(const ListSource& source, long row);

// The texts the permitted-trader test receives: the user, and the broker of
// a trade or the on-behalf-of text of a ticket (" - " when empty).
QString ListRowUser(const ListSource& source, long row);
QString ListRowOther(const ListSource& source, long row);

} // namespace qb
