#pragma once
// The trade and ticket query classes: each object opens a connection of its
// own to one of the session's databases and prepares its search procedure
// once (Init, which waits for the database: an operation runs it off the GUI
// thread), then starts it behind a wait window and returns. The rows stream
// in off the GUI thread and reach the caller's receiver in batches on this
// thread, so the list fills while the result arrives, and the caller's
// `ended` follows the last; the wait window's Cancel stops the query and the
// transfer.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/BackgroundQuery.h"
#include "qb/Currency.h"
#include "qb/ListValues.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qb {

// GetTrades.ExecuteQuery's arguments, in the order of its parameters.
struct TradeQueryArgs {
    QDate startDate;
    QDate endDate;
    QString StartTime; // "HH:MM:SS"
    QString EndTime;
    QString TraderId;
    QString Symbol;
    QString mmid;
    int32_t Size = 0;
    Currency price;
    QString action;
    QString Market;
    QString TKID;
    QString RepCode;
    QString ParentAccount;
    QString RuxaID;
    QString IsSolicited; // "", "Solicited" or "Unsolicited"
    int16_t AccountType = 0;
    QString SecurityType;
    QString firm;
    QString Underlyer;
    QString Liquidity;
};

// GetTickets.ExecuteQuery's arguments.
struct TicketQueryArgs {
    QDate startDate;
    QDate endDate;
    QString StartTime;
    QString EndTime;
    QString TraderId;
    QString Symbol;
    QString Pref;
    int32_t Size = 0;
    Currency price;
    QString action;
    QString Market;
    bool Pending = false;
    QString TKID;
    QString RepCode;
    QString ParentAccount;
    QString RuxaID;
    QString IsSolicited;
    int16_t AccountType = 0;
    QString SecurityType;
    QString firm;
    QString Underlyer;
    QString OrderType;
    int32_t TIF = -1;
};

// What both classes share.
class ListQuery {
public:
    static constexpr int kConnectTimeout = 260;
    static constexpr int kCommandTimeout = 500;
    using Receiver = BackgroundQuery::Receiver;
    using Ended = std::function<void()>;

    ListQuery(const ListQuery&) = delete;
    ListQuery& operator=(const ListQuery&) = delete;
    virtual ~ListQuery();

    // Opens and prepares; shows nothing (ConnectFailedText when not ready).
    void InitQuery(int16_t TypeValue);
    bool ready() const { return bReady; }
    int16_t databaseType() const { return iDatabaseType; }
    // The box of a connection Init could not open ("trades" or "tickets").
    QString ConnectFailedText() const;
    // Closes the object's connection (its session goes back to the pool, a
    // round trip): off the GUI thread, before the object goes.
    void Release();
    // The prepared command (its parameters hold the last run's values).
    const ado::Command& command() const { return cmdQuery; }
    // The class's box for an error inside ExecuteQuery.
    virtual QString ErrorText(const DbFailure& failure) const = 0;

protected:
    struct Declared {
        const char* name;
        ado::DataTypeEnum type;
        long size;
    };
    // The parameters both procedures declare (dates, times, trader and
    // symbol; the ticket id to the underlyer) around the procedure's own.
    static std::vector<Declared> Parameters(std::initializer_list<Declared> own,
                                            std::initializer_list<Declared> last);
    ListQuery(const Access& access, const char* procedure, const char* what,
              std::vector<Declared> parameters);
    // Sets the values `valuesOf` makes by position and starts the command
    // behind `wait` (the wait window); `ended` runs on this thread once it has
    // ended (after a failure's box), while the wait window exists. Failed when
    // the query was not started (also for a value that could not be made):
    // the window shows it in the class's box (ErrorText) and `ended` never runs.
    Outcome<Nothing> Run(const std::function<QVariantList()>& valuesOf, const QueryWait& wait,
                         const Receiver& receiver, Ended ended);

private:
    void ConnectDatabase();
    void StartRowsAtOnce();
    void PrepareCommand();

    Access access_; // whose connection strings the queries open
    const char* procedure_;
    const char* what_; // "trades" or "tickets"
    std::vector<Declared> declared_;
    ado::Connection cnData;
    ado::Command cmdQuery;
    int16_t iDatabaseType = 0;
    bool bReady = false;
    // Ends before the connection it runs on is closed.
    std::unique_ptr<BackgroundQuery> query_ = std::make_unique<BackgroundQuery>();
};

// UA_TradesQuery_V13: executed trades and away trades.
class GetTrades : public ListQuery {
public:
    explicit GetTrades(const Access& access);
    void Init(int16_t TypeValue);
    Outcome<Nothing> ExecuteQuery(const TradeQueryArgs& args, const QueryWait& wait,
                                  const Receiver& receiver, Ended ended);
    QString ErrorText(const DbFailure& failure) const override;
};

// UA_TicketsQuery_V14: tickets (orders) and pending orders.
class GetTickets : public ListQuery {
public:
    explicit GetTickets(const Access& access);
    bool Init(int16_t TypeValue);
    Outcome<Nothing> ExecuteQuery(const TicketQueryArgs& args, const QueryWait& wait,
                                  const Receiver& receiver, Ended ended);
    QString ErrorText(const DbFailure& failure) const override;
};

} // namespace qb
