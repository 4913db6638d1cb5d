#pragma once
// The trade recorder (AddTrade): writes one execution entered by hand through
// sp_report_execution_UA on a connection of its own to one of the session's
// databases and answers the report id.
#include "ado/Ado.h"
#include "qb/Currency.h"

#include <QString>
#include <cstdint>

namespace qb {

class Session;

class TradeRecorder {
public:
    // DatabaseType codes: the connection string each one opens.
    static constexpr int16_t kCurrentDatabase = 1;  // the production database
    static constexpr int16_t kHistoricDatabase = 2; // the historic database
    static constexpr int kConnectTimeout = 260;
    static constexpr int kCommandTimeout = 500;

    explicit TradeRecorder(const Session& session) : session_(session) {}
    ~TradeRecorder();
    TradeRecorder(const TradeRecorder&) = delete;
    TradeRecorder& operator=(const TradeRecorder&) = delete;

    // Opens the recorder's connection and prepares its command; a connection
    // that cannot be opened costs one box "Can not open DB connection to add
    // trades" (the connection string is never shown).
    void Init(int16_t DatabaseType);
    bool ready() const { return bReady; }

    // A manual trade: executor -999, order, commit and trade id 0, account
    // type 0, commission 0. Both record calls answer the report id, or -1
    // when the recorder is not ready (silently) or the call failed (after the
    // box "can not add new trade" with the error's description).
    int32_t AddNewTrade(int32_t Size, Currency price, const QString& mmid, const QString& trader,
                        const QString& symbol, const QString& action, const QString& Market,
                        const QString& Liq, bool FrontEnd);
    // An away trade: every value passed through.
    int32_t AddTrade(int32_t executorid, int32_t orderid, int32_t shares, Currency price,
                     const QString& mmid, const QString& trader, const QString& symbol,
                     const QString& action, const QString& Market, const QString& Liq,
                     bool FrontEnd, int32_t acctype, Currency Commission, int32_t tradeid);

private:
    struct Values {
        int32_t executor;
        int32_t orderid;
        int32_t shares;
        Currency price;
        QString mmid;
        QString trader;
        QString symbol;
        QString action;
        QString market;
        QString liq;
        bool frontEnd;
        int32_t accType;
        Currency commission;
        int32_t tradeid;
    };
    void ConnectDatabase();
    void PrepareCommand();
    int32_t Record(const Values& values);

    const Session& session_;
    ado::Connection cnData;
    ado::Command cmdData;
    int16_t DatabaseType = 0;
    bool bReady = false;
};

} // namespace qb
