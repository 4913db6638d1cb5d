#pragma once
// The who-is-on list: the logins of usp_GetWhoIsOn of the administrator's
// traders, listed, filtered, counted and sorted in memory. The rows of the
// last query are kept, so a filter change lists them again without asking the
// database.
#include "ado/Ado.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qb {

// The quote-server ports the window counts.
inline constexpr int kFirstCountedPort = 11122;
inline constexpr int kCountedPorts = 5;

// The selected entry of each filter; none for a filter at its blank entry.
struct WhoIsOnFilters {
    std::optional<QString> office;
    std::optional<QString> frontEnd;
    std::optional<QString> quoteServer;
    std::optional<QString> executor;
    bool any() const { return office || frontEnd || quoteServer || executor; }
};

class WhoIsOnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TraderId, Office, Host, Application, LoginTime, QuoteServer, QSPort, Executor };
    static constexpr int kColumns = 8;

    explicit WhoIsOnModel(QObject* parent = nullptr);

    // Trader id as returned (trimmed for the look-up) -> office.
    void setOffices(QHash<QString, QString> offices) { offices_ = std::move(offices); }
    const QHash<QString, QString>& offices() const { return offices_; }

    // A new result: the list and the counters empty, the filter values forgotten.
    void beginResult();
    // Rows of the result as they arrive: kept, and listed unfiltered.
    void appendRows(const ado::Rows& batch);
    // Lists the kept rows again through the filters, in the present sort order.
    void applyFilters(const WhoIsOnFilters& filters);

    // The values the listed rows gave to each filter (each once, exact).
    const QStringList& officeValues() const { return officeValues_; }
    const QStringList& frontEndValues() const { return frontEndValues_; }
    const QStringList& quoteServerValues() const { return quoteServerValues_; }
    const QStringList& executorValues() const { return executorValues_; }

    int portCount(int port) const; // 11122 to 11126; 0 for any other
    // Users in the present order: a row whose trader differs from the one
    // before it counts one more.
    int distinctUsers() const;
    long resultRows() const { return static_cast<long>(entries_.size()); } // rows passing the test

    // Sorts by a column's text, letter case ignored; the order is kept by
    // later listings.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    const QString& text(int row, int column) const;
    // The first row (present order) whose trader id, or with `otherColumns`
    // one of the columns Office to Executor, begins with the text, letter
    // case ignored; -1 when none.
    int find(const QString& text, bool otherColumns) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Sorted as a sorted list box keeps its entries: letter case ignored.
    static void SortEntries(QStringList& values);

private:
    struct Entry {
        // The login time is made when it is first shown, sorted or searched.
        mutable std::array<QString, kColumns> cells;
        mutable bool timeMade = false;
        int batch = 0; // where the row's time is: batches_[batch], row `row`
        long row = 0;
        std::optional<QString> version; // trimmed; none when NULL
        std::optional<QString> quoteServer;
        std::optional<QString> executor;
    };
    struct Fields {
        int traderId, loggedIn, host, version, lastAction, quoteServer, port, executor;
    };
    static Fields FieldsOf(const ado::Rows& rows);
    bool passes(const Entry& entry, const WhoIsOnFilters& filters) const;
    void list(std::vector<int>& rows, int entry);
    const QString& cell(const Entry& entry, int column) const;
    void sortListed();

    QHash<QString, QString> offices_;
    std::vector<ado::Rows> batches_; // the rows of the result as received
    int timeField_ = -1;
    QString timeFormat_;         // the short date and hours:minutes
    std::vector<Entry> entries_; // the rows of the result that pass the row test
    std::vector<int> listed_;    // entries in the present order
    std::array<int, kCountedPorts> ports_{};
    QStringList officeValues_, frontEndValues_, quoteServerValues_, executorValues_;
    QSet<QString> seenOffice_, seenFrontEnd_, seenQuoteServer_, seenExecutor_;
    int sortColumn_ = TraderId;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
};

} // namespace qb
