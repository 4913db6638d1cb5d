/*
 * Reads, checks and writes one broker's RUXA settings through stored procedures and sets the input
 * rules of the six boxes that edit them. The box functions go by position, so callers must pass
 * broker ID, executor, quote server, max shares, exempt short sale and BP override in that order.
 * Two helpers cut a port from an address and put the stored one back.
 */
#include "qb/RuxaSettings.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/ProcedureCall.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"

#include <QLineEdit>

namespace qb {

// Gives the part before the first colon, so "hostA:9000" becomes "hostA"; an address without a
// colon comes back unchanged.
QString ParseSocketAddress(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    return colon < 0 ? address : address.left(colon);
}

QString WithStoredPort(const QString& host, const QString& stored) {
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    // The stored port is kept only while the host is the same. With "hostA:9000" stored, "hostA"
    // gives "hostA:9000" but "hostB" stays "hostB", as the old port belonged to another host.
    if (colon < 0 || Trim(stored.left(colon)) != host)
        return host;
    return host + stored.mid(colon);
}

std::optional<RuxaSettings> ReadRUXAUserConfig(const QString& brokerId) {
    ado::Command read = StoredProcedure(cnCurrent, QStringLiteral("UA_GetRUXAUserConfig"));
    read.addParameter(QStringLiteral("@BrokerId"), ado::adVarChar, ado::adParamInput, 8,
                      Trim(brokerId));
    ado::Recordset rs = read.execute();
    // No row means the broker has no settings, which callers can tell from settings with empty
    // texts.
    if (rs.eof())
        return std::nullopt;
    RuxaSettings stored;
    stored.executor = rs[QStringLiteral("Executor")].text();
    stored.quoteServer = rs[QStringLiteral("QuoteServer")].text();
    stored.maxShares = rs[QStringLiteral("MaxShares")].text();
    stored.exempt = rs[QStringLiteral("ExempShorts")].text();
    stored.bpOverride = rs[QStringLiteral("BuyingPowerOverride")].text();
    return stored;
}

void WriteRUXAUserConfig(const QString& brokerId, const RuxaSettings& values) {
    ado::Command write = StoredProcedure(cnCurrent, QStringLiteral("UA_CreateModifyRUXAUser"));
    auto input = [&write](const char* name, long size, const QString& value) {
        write.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size,
                           value);
    };
    input("@BrokerId", 8, brokerId);
    input("@Executor", 25, values.executor);
    input("@QuoteServer", 25, values.quoteServer);
    input("@MaxShares", 10, values.maxShares);
    input("@ExemptShortSale", 1, values.exempt);
    input("@BPOverride", 1, values.bpOverride);
    // Null: the stored rights stay.
    write.addParameter(QStringLiteral("@UserRightsRUXA"), ado::adInteger, ado::adParamInput, 0,
                       QVariant());
    write.execute(nullptr, ado::adExecuteNoRecords);
}

void SetRUXABoxRules(const QList<QLineEdit*>& boxes) {
    // These widths match the parameter sizes in WriteRUXAUserConfig, so a change to one has to be
    // made in the other.
    static const int widths[] = {8, 25, 25, 10, 1, 1};
    for (int i = 0; i < boxes.size() && i < 6; ++i) {
        HoldAtMost(boxes[i], widths[i]);
        FitToCharacters(boxes[i], widths[i]);
    }
    // The number rules below index boxes 3 to 5, so a shorter list gets only its width limits.
    if (boxes.size() < 6)
        return;
    TakeNumbers(boxes[3], {.name = QStringLiteral("Max Shares"), .blanksAround = true});
    TakeNumbers(boxes[4],
                {.name = QStringLiteral("Exempt Short Sale"), .maximum = 1, .blanksAround = true});
    TakeNumbers(boxes[5],
                {.name = QStringLiteral("BP Override"), .maximum = 1, .blanksAround = true});
}

bool ValidateRUXABoxes(const QList<QLineEdit*>& boxes) {
    static const char* const messages[] = {
        "Invalid Broker ID.",  "Invalid Executor.",         "Invalid Quote Server.",
        "Invalid Max Shares.", "Invalid Exempt Short Sale", "Invalid BP Override.",
    };
    // Stops at the first blank box, so one message appears at a time; text of spaces alone counts
    // as blank.
    for (int i = 0; i < boxes.size() && i < 6; ++i)
        if (Trim(boxes[i]->text()).isEmpty()) {
            MsgBox(QString::fromLatin1(messages[i]), vbOKOnly);
            return false;
        }
    return true;
}

void ShowRUXASaveError(const std::exception& error) {
    // The exception has to be made the current error first, because the number and description
    // below are read from there.
    setCurrentErrorFrom(error);
    const RuntimeError& failure = currentError();
    MsgBox(QStringLiteral("SaveRUXAUserConfig:\r\nError : ") + QString::number(failure.number()) +
               QStringLiteral("\r\nDescr : ") + failure.description(),
           vbOKOnly);
}

} // namespace qb
