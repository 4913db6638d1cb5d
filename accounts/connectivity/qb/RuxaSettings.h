#pragma once
// The RUXA order-entry settings of one broker id (a trader id), shared by the
// editor's RUXA section and the dialog frmCreateRUXAUser.
#include <QList>
#include <QString>
#include <optional>

class QLineEdit;

namespace qb {

struct RuxaSettings {
    QString executor;
    QString quoteServer;
    QString maxShares;
    QString exempt;
    QString bpOverride;
};

// The text before the first ":" of an address, or the whole address.
QString ParseSocketAddress(const QString& address);
// The host to send: a host equal to the stored value's host keeps the stored
// port; any other host is sent as typed.
QString WithStoredPort(const QString& host, const QString& stored);

// The stored settings (each as stored, with its port); none when the broker id
// has none. Failures are thrown (a NULL column too).
std::optional<RuxaSettings> ReadRUXAUserConfig(const QString& brokerId);
// Creates or replaces the settings; the stored user rights stay. Throws.
void WriteRUXAUserConfig(const QString& brokerId, const RuxaSettings& values);

// The rules of the six boxes, in their order (Broker ID, Executor, Quote
// Server, Max. Shares, Exempt Short Sale, BP Override): each holds no more
// than its parameter, Max. Shares takes a whole number and each flag 0 or 1,
// blanks around them allowed.
void SetRUXABoxRules(const QList<QLineEdit*>& boxes);

// The six boxes in their order: false at the first one that is blank after
// trimming, whose message has been shown.
bool ValidateRUXABoxes(const QList<QLineEdit*>& boxes);

// The failure box of a save.
void ShowRUXASaveError(const std::exception& error);

} // namespace qb
