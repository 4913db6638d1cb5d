#pragma once
// The trade recorder (AddTrade): writes one execution entered by hand through
// sp_report_execution_UA on a connection of its own to one of the session's
// databases and answers the report id. It shows nothing: the window tells
// its failures with the texts it gives.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Currency.h"

#include <QString>
#include <cstdint>

namespace qb {

class TradeRecorder {
public:
    // DatabaseType codes: the connection string each one opens.
    static constexpr int16_t kCurrentDatabase = 1;  // the production database
    static constexpr int16_t kHistoricDatabase = 2; // the historic database
    static constexpr int kConnectTimeout = 260;
    static constexpr int kCommandTimeout = 500;

    explicit TradeRecorder(const Access& access) : access_(access) {}
    ~TradeRecorder();
    TradeRecorder(const TradeRecorder&) = delete;
    TradeRecorder& operator=(const TradeRecorder&) = delete;

    // Opens the recorder's connection and prepares its command; when the
    // connection cannot be opened, the recorder is not ready and the window
    // tells ConnectFailedText() (the connection string is never shown).
    void Init(int16_t DatabaseType);
    bool ready() const { return bReady; }
    static QString ConnectFailedText();

    // One execution's values, every one passed to the procedure.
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
    // The report id, or -1 when the recorder is not ready (failureText()
    // empty) or the call failed.
    int32_t Record(const Values& values);
    // "can not add new trade" and the error's description after a failed
    // call, else empty.
    const QString& failureText() const { return failure_; }

private:
    void ConnectDatabase();
    void PrepareCommand();

    Access access_;
    QString failure_;
    ado::Connection cnData;
    ado::Command cmdData;
    int16_t DatabaseType = 0;
    bool bReady = false;
};

} // namespace qb
