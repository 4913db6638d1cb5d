/*
 * Records one execution through a stored procedure on a connection that the object keeps to
 * itself. Init opens the connection and then builds the command; bReady carries success from the
 * first step to the second and on to Record. Failures become state: a failed setup leaves the
 * recorder not ready, and a failed call gives -1 with a text.
 */
#include "qb/TradeRecorder.h"

#include "qb/CurrentError.h"
#include "qb/ProcedureCall.h"

namespace qb {

TradeRecorder::~TradeRecorder() {
    // An exception must not leave a destructor, so an error while closing is swallowed.
    try {
        cnData.close();
    } catch (...) {
    }
}

void TradeRecorder::Init(int16_t type) {
    // The order is fixed: ConnectDatabase reads the type stored here, and PrepareCommand reads the
    // bReady that ConnectDatabase leaves.
    DatabaseType = type;
    ConnectDatabase();
    PrepareCommand();
}

void TradeRecorder::ConnectDatabase() {
    try {
        // Init may be called again, so an open connection is closed and replaced by a blank one
        // first.
        if (cnData.isOpen())
            cnData.close();
        cnData = ado::Connection();
        // A type that is neither code opens nothing, and bReady then follows the state of the
        // blank connection.
        if (DatabaseType == kCurrentDatabase)
            cnData = access_.open(Db::Current, kConnectTimeout);
        else if (DatabaseType == kHistoricDatabase)
            cnData = access_.open(Db::Historic, kConnectTimeout);
        bReady = cnData.isOpen();
    } catch (...) {
        bReady = false;
    }
}

QString TradeRecorder::ConnectFailedText() {
    return QStringLiteral("Can not open DB connection to add trades");
}

void TradeRecorder::PrepareCommand() {
    // bReady is lowered while the command is built and raised again as the last step, so Record
    // never uses a partly built command.
    const bool connected = bReady;
    bReady = false;
    if (!connected)
        return;
    try {
        cmdData = ado::Command();
        cmdData.setCommandText(QStringLiteral("sp_report_execution_UA"));
        cmdData.setCommandType(ado::adCmdStoredProc);
        cmdData.setCommandTimeout(kCommandTimeout);
        // The return value takes index 0, which puts commitid at 1. Record fills the parameters by
        // position, so one added or moved here needs the same change in its input list.
        cmdData.addParameter(QStringLiteral("Return"), ado::adInteger, ado::adParamReturnValue);
        for (const char* name : {"commitid", "executor", "orderid", "shares"})
            cmdData.addParameter(QString::fromLatin1(name), ado::adInteger);
        cmdData.addParameter(QStringLiteral("price"), ado::adCurrency);
        // The trader id is as wide as the windows' trader boxes, so an id is
        // recorded whole or refused, never cut into another trader's id.
        const struct {
            const char* name;
            long size;
        } texts[] = {{"mmid", 5},   {"traderid", 8}, {"symbol", 35}, {"action", 1},
                     {"market", 6}, {"liq", 1},      {"time", 8}};
        for (const auto& text : texts)
            cmdData.addParameter(QString::fromLatin1(text.name), ado::adVarChar, ado::adParamInput,
                                 text.size);
        cmdData.addParameter(QStringLiteral("frontend"), ado::adBoolean, ado::adParamInput, 1);
        cmdData.addParameter(QStringLiteral("AccType"), ado::adInteger);
        cmdData.addParameter(QStringLiteral("Commission"), ado::adCurrency);
        cmdData.addParameter(QStringLiteral("tradeid"), ado::adInteger);
        cmdData.addParameter(QStringLiteral("rptid"), ado::adInteger, ado::adParamOutput);
        cmdData.setActiveConnection(cnData);
        bReady = true;
    } catch (...) {
        bReady = false;
    }
}

int32_t TradeRecorder::Record(const Values& v) {
    // Cleared before the ready test, so the text of an earlier failed call cannot be shown for
    // this one.
    failure_.clear();
    if (!bReady)
        return -1;
    try {
        // The leading 0 is commitid and the empty QVariant is time; neither has a field in Values.
        const QVariantList inputs = {
            0,        v.executor, v.orderid,  v.shares,  QVariant::fromValue(v.price),
            v.mmid,   v.trader,   v.symbol,   v.action,  v.market,
            v.liq,    QVariant(), v.frontEnd, v.accType, QVariant::fromValue(v.commission),
            v.tradeid};
        // The 16 inputs go to parameters 1 to 16: inputs[0] to commitid, inputs[15] to tradeid.
        // The output rptid sits at 17 and is left alone.
        for (int i = 0; i < inputs.size(); ++i)
            cmdData.parameter(i + 1).setValue(inputs[i]);
        cmdData.execute();
        return WholeNumberOf(cmdData.parameter(QStringLiteral("rptid")).value());
    } catch (const std::exception& error) {
        failure_ = QStringLiteral("can not add new trade\r\n") + ErrorDescription(error);
        return -1;
    }
}

} // namespace qb
