#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace qb {

class ConfigLinkAttempt;

inline constexpr quint16 kConfigServerPort = 17778;
inline constexpr int kConfigReconnectInterval = 5000; // ms, tmrConnect
// Registry value ConfigAuditExemptHosts of the console's section: hosts whose
// refused connections are never audited, separated by "|" like ConfigServers.
inline constexpr const char* kConfigAuditExemptHostsValue = "ConfigAuditExemptHosts";
inline constexpr const char* kDefaultConfigAuditExemptHosts = "127.0.0.1|localhost";

// A "|"-separated host list as the links use it: in order, empty elements
// and repeats (exact text) left out.
QStringList ConfigHostList(const QString& hosts);
// ConfigHostList of the setting, read from the user's registry section.
QStringList ConfigAuditExemptHostsSetting();

// What became of one text sent to the configuration servers, host by host
// in link order.
struct ConfigDelivery {
    QStringList sent;   // the whole text went out and the same connection was open after it
    QStringList failed; // not linked at its turn, or the connection ended or was made anew
    bool delivered() const { return failed.isEmpty(); }
};

using DeliveryReady = std::function<void(const ConfigDelivery&)>;

// "not sent to config server H1, H2": how a record or a box names the hosts
// a text did not reach.
QString NotSentToConfigText(const QStringList& hosts);

// The links to the configuration servers (oBroadcast with tmrConnect): one
// TCP client per host on port 17778, write only, kept up by a reconnect pass
// every 5 seconds. Runs on the one interface thread; only the box of a link
// that is down (the wiring's `unreached`) lets events run inside a call
// (SendToConfig). ServerMessaging
// owns the console's; the main window's load starts them last, its unload
// closes them.
class ConfigServerLink : public QObject {
    Q_OBJECT
public:
    struct Wiring {
        // Writes the refused-connection record (code, details).
        std::function<void(int32_t code, const QString& details)> writeAudit;
        // The workstation's address for that record (sLocalIP); unset: the
        // address the system picks to reach the host.
        std::function<QString()> localIP;
        // Told of each host a text could not go to, its link being down: the
        // console's box (a box lets events run inside SendToConfig).
        std::function<void(const QString& host)> unreached;
        // Hosts never audited (ConfigHostList of the setting).
        QStringList auditExemptHosts =
            ConfigHostList(QString::fromLatin1(kDefaultConfigAuditExemptHosts));
    };

    explicit ConfigServerLink(QObject* parent = nullptr);
    explicit ConfigServerLink(Wiring wiring, QObject* parent = nullptr);
    ~ConfigServerLink() override;

    void setWiring(Wiring wiring) { wiring_ = std::move(wiring); }

    // Links every host of `configServers` ("|"-separated, the setting
    // ConfigServers) and starts the reconnect timer.
    void ConnectConfigServers(const QString& configServers);
    // Stops the timer, closes and removes every link.
    void CloseConfigServers();
    // Writes the text to every connected link now, in host order; each link
    // that is not connected is told to the wiring's `unreached` in its turn.
    // A write that fails raises a RuntimeError to the
    // caller. What reached whom is known once the events pending after the
    // writes have run: `ready` gets it then, unless `context` (by default
    // the links) is gone.
    void SendToConfig(const QString& text, QObject* context = nullptr, DeliveryReady ready = {});
    // One tick of tmrConnect (public so its effect can be driven directly).
    void ReconnectPass();

    QStringList aConfigHosts() const; // the hosts linked, in link order
    int count() const { return static_cast<int>(links_.size()); }
    QAbstractSocket::SocketState state(int index) const; // 0-based
    bool refusalReported(const QString& host) const {
        return dictConfigErrReported.value(host, false);
    }
    // Runs while a link is down or on its way, resting while every link is up.
    const QTimer& reconnectTimer() const { return tmrConnect; }

private:
    struct Link {
        QString host;
        QPointer<QTcpSocket> socket;         // the connection, once made
        QPointer<ConfigLinkAttempt> attempt; // the connection being made
    };

    void onConnected(const QString& host);
    void onError(const QString& host, QAbstractSocket::SocketError error);
    // One connect to the host: the socket takes the connection once it is made.
    void connectLink(Link& link);
    void attemptEnded(const QString& host, int descriptor, QAbstractSocket::SocketError error);
    static bool attempting(const Link& link);
    void PassOnlyWhenNeeded();
    // One text's turn at a link: the socket it went out on (null: not
    // linked) and the host's count of connections at the write.
    struct Written {
        QString host;
        QPointer<QTcpSocket> socket;
        quint64 connection = 0;
    };
    // What reached whom; `links` null: the links are gone, nothing did.
    static ConfigDelivery Judge(const std::vector<Written>& written, const ConfigServerLink* links);

    Wiring wiring_;
    std::vector<Link> links_;
    QHash<QString, bool> dictConfigErrReported; // host -> its refusal is audited
    QHash<QString, quint64> connections_;       // host -> connections made so far
    QTimer tmrConnect;
    QElapsedTimer sincePass_; // the passes fall every interval from the last one's end
    bool active_ = false;
    QHash<QString, int>
        turns_; // host -> attempts so far (a name with several addresses tries each in turn)
};

} // namespace qb
