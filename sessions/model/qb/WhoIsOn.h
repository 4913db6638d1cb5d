#pragma once
// The who-is-on list: the logins of usp_GetWhoIsOn of the administrator's
// traders, listed, filtered, counted and sorted in memory. The rows of the
// last query are kept as the data layer received them, so a filter change
// lists them again without asking the database; a cell becomes text when it
// is shown, sorted or searched.
#include "ado/Ado.h"
#include "qb/TextNumbers.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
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
    void setOffices(QHash<QString, QString> offices);
    const QHash<QString, QString>& offices() const { return offices_; }

    // A new result: the list and the counters empty, the filter values forgotten.
    void beginResult();
    // Rows of the result as they arrive: kept, and listed unfiltered. The
    // first rows are shown at once, the others as the view asks for them
    // (fetchMore) or by showListed().
    void appendRows(const ado::Rows& batch);
    void showListed();
    // Lists the kept rows again through the filters, in the present sort order.
    void applyFilters(const WhoIsOnFilters& filters);

    // The values the listed rows gave to each filter (each once, exact).
    const QStringList& officeValues() const { return officeValues_; }
    const QStringList& frontEndValues() const { return versions_.gathered(); }
    const QStringList& quoteServerValues() const { return quoteServers_.gathered(); }
    const QStringList& executorValues() const { return executors_.gathered(); }

    int portCount(int port) const; // 11122 to 11126; 0 for any other
    // Users in the present order: a row whose trader differs from the one
    // before it counts one more.
    int distinctUsers() const;

    // Sorts by a column's text, letter case ignored; the order is kept by
    // later listings.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    QString text(int row, int column) const;
    // The first row (present order) whose trader id, or with `otherColumns`
    // one of the columns Office to Executor, begins with the text, letter
    // case ignored; -1 when none.
    int find(const QString& text, bool otherColumns) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // Sorted as a sorted list box keeps its entries: letter case ignored.
    static void SortEntries(QStringList& values);

private:
    // Texts kept once each, with their numbers; the ones gathered for a
    // filter list also in the order they were first gathered.
    class DistinctTexts {
    public:
        int idOf(std::string_view utf8); // adds the text when it is new
        int find(const QString& text) const { return numbers_.find(text.toStdString()); }
        const QString& text(int id) const { return texts_[static_cast<size_t>(id)]; }
        void gather(int id);
        const QStringList& gathered() const { return gathered_; }
        void clear();

    private:
        TextNumbers numbers_;
        std::vector<QString> texts_;
        std::vector<bool> isGathered_;
        QStringList gathered_;
    };

    // A row of the result that passes the row test: where it is, and what
    // the filters and counters read of it.
    struct Entry {
        int batch = 0; // batches_[batch], row `row`
        int row = 0;
        int trader = 0;          // traders_
        int office = 0;          // officeNames_
        int version = -1;        // versions_; -1 for NULL
        int quoteServer = -1;    // quoteServers_; -1 for NULL
        int executor = -1;       // executors_; -1 for NULL
        int8_t countedPort = -1; // the shown port's counter; -1 for none
        bool servers = false;    // the server columns are filled
    };
    struct Fields {
        int traderId, loggedIn, host, version, lastAction, quoteServer, port, executor;
    };
    static Fields FieldsOf(const ado::Rows& rows);
    void list(std::vector<int>& rows, int entry);
    const ado::Rows& rowsOf(const Entry& entry) const {
        return batches_[static_cast<size_t>(entry.batch)];
    }
    QString cell(const Entry& entry, int column) const;
    QString loginTime(const Entry& entry) const;
    int traderOf(std::string_view id);
    void sortListed();

    QHash<QString, QString> offices_;
    std::vector<QString> officeNames_; // each office text once
    TextNumbers officeTraders_;        // the trader ids of offices_, as UTF-8
    std::vector<int> officeOf_;        // by officeTraders_: officeNames_
    std::vector<bool> officeGathered_;
    TextNumbers traders_;             // the trader ids of the result, exact
    std::vector<int> officeOfTrader_; // by traders_: officeNames_; -1 for none
    QStringList officeValues_;
    DistinctTexts versions_, quoteServers_, executors_; // trimmed
    std::vector<ado::Rows> batches_;                    // the rows of the result as received
    Fields fields_{};
    QString dateFormat_;         // the short date
    std::vector<Entry> entries_; // the rows of the result that pass the row test
    std::vector<int> listed_;    // entries in the present order
    size_t shown_ = 0;           // the first listed_ the view has
    std::array<int, kCountedPorts> ports_{};
    int sortColumn_ = TraderId;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
};

} // namespace qb
