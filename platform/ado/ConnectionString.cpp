/*
 * Reads an OLE DB style connection string into named items and works out server, port, login and
 * timeout, then derives libpq's TLS parameters from the same items. parse must run first, because
 * Encryption::of looks its settings up in the item map that parse fills. Both throw BadInitString
 * on a value they cannot accept, which Connection::open catches and records as a failed connect.
 */
#include "ado/ConnectionString.h"
#include "ado/Encryption.h"

#include "Impl.h"

namespace ado {

namespace {
[[noreturn]] void malformed(const QString& why) {
    throw qb::RuntimeError(
        err::BadInitString,
        QStringLiteral("Format of the initialization string does not conform to the OLE DB "
                       "standard: %1")
            .arg(why));
}
// An item by any of its names, as parse reads them.
std::optional<QString> itemOf(const ConnectionString& cs,
                              std::initializer_list<const char*> names) {
    // The order of the names is their priority: the first one present wins, wherever it stands in
    // the string.
    for (const char* n : names) {
        auto it = cs.items.constFind(QString::fromLatin1(n));
        if (it != cs.items.constEnd())
            return it.value();
    }
    return std::nullopt;
}

// A yes-or-no item: nullopt when absent; a value of neither kind is refused.
std::optional<bool> flag(const ConnectionString& cs, std::initializer_list<const char*> names,
                         const QStringList& yes, const QStringList& no) {
    const std::optional<QString> value = itemOf(cs, names);
    if (!value)
        return std::nullopt;
    // The value is compared trimmed and in lower case, so " Yes " counts as yes. An empty value is
    // in neither list and is refused.
    const QString v = value->trimmed().toLower();
    if (yes.contains(v))
        return true;
    if (no.contains(v))
        return false;
    malformed(QStringLiteral("\"%1\" is not a value of %2 (%3 or %4)")
                  .arg(*value, QString::fromLatin1(*names.begin()), yes.first(), no.first()));
}

} // namespace

// Walks the text item by item, with i at the start of a name, eq at its "=" and j moving through
// the value. The items are collected first and interpreted after the loop, so their order in the
// text matters only for repeated names.
ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    int i = 0;
    const int len = text.size();
    while (i < len) {
        // name
        int eq = i;
        while (eq < len && text[eq] != '=' && text[eq] != ';')
            ++eq;
        const QString name = text.mid(i, eq - i).trimmed();
        // No "=" before the next ";" or the end: blank text is skipped, so a trailing ";" is fine,
        // while a bare word is an error.
        if (eq >= len || text[eq] == ';') {
            if (!name.isEmpty())
                malformed(QStringLiteral("the item \"%1\" has no \"=\"").arg(name));
            i = eq + 1; // empty item between ";;" or at the end
            continue;
        }
        if (name.isEmpty())
            malformed(QStringLiteral("an item without a name"));
        // value
        int j = eq + 1;
        while (j < len && text[j] == ' ')
            ++j;
        QString value;
        // Quotes count only at the start of a value and let it hold ";" or outer spaces. Elsewhere
        // they are ordinary characters.
        if (j < len && (text[j] == '"' || text[j] == '\'')) {
            const QChar q = text[j++];
            for (;;) {
                if (j >= len)
                    malformed(QStringLiteral("the value of \"%1\" has no closing quote").arg(name));
                // A doubled quote stands for one: "a;b""c" in double quotes gives a;b"c. A single
                // one ends the value.
                if (text[j] == q) {
                    if (j + 1 < len && text[j + 1] == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            while (j < len && text[j] == ' ')
                ++j;
            if (j < len && text[j] != ';')
                malformed(QStringLiteral("text after the quoted value of \"%1\"").arg(name));
        } else {
            // An unquoted value runs to the next ";" or the end, so it may itself contain "=".
            const int end = text.indexOf(';', j);
            value = text.mid(j, (end < 0 ? len : end) - j).trimmed();
            j = end < 0 ? len : end;
        }
        i = j + 1;
        // Lower case and single inner spaces make "User  ID" and "user id" one key. A repeated
        // name overwrites the earlier value.
        cs.items.insert(name.toLower().simplified(), value);
    }

    auto item = [&](std::initializer_list<const char*> names) -> std::optional<QString> {
        for (const char* n : names) {
            auto it = cs.items.constFind(QString::fromLatin1(n));
            if (it != cs.items.constEnd())
                return it.value();
        }
        return std::nullopt;
    };
    cs.provider = item({"provider"}).value_or(QString());
    cs.dataSource =
        item({"data source", "server", "address", "addr", "network address"}).value_or(QString());
    cs.initialCatalog = item({"initial catalog", "database"}).value_or(QString());
    cs.userId = item({"user id", "uid", "user"}).value_or(QString());
    cs.password = item({"password", "pwd"}).value_or(QString());
    // The field is set only when the item is present, and a negative or non-numeric value is
    // refused, so open can take a negative field as "not given".
    if (auto t = item({"connect timeout", "connection timeout", "timeout"})) {
        bool ok = false;
        cs.connectTimeout = t->trimmed().toInt(&ok);
        if (!ok || cs.connectTimeout < 0)
            malformed(
                QStringLiteral("the connect timeout \"%1\" is not a number of seconds").arg(*t));
    }

    // Takes the server name apart from the outside in: "tcp:db1\inst,5433" loses its prefix, then
    // gives port 5433, then host "db1". The port must go before the instance, or cutting at the
    // backslash would drop it.
    QString host = cs.dataSource.trimmed();
    if (host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        host = host.mid(4);
    const int comma = host.lastIndexOf(',');
    if (comma >= 0) {
        bool ok = false;
        const QString portText = host.mid(comma + 1).trimmed();
        cs.port = portText.toInt(&ok);
        if (!ok || cs.port <= 0 || cs.port > 65535)
            malformed(QStringLiteral("\"%1\" is not a port number").arg(portText));
        host = host.left(comma).trimmed();
    }
    // A named instance ("host\instance") is reached by its port alone.
    if (!host.startsWith('/')) {
        const int slash = host.indexOf('\\');
        if (slash >= 0)
            host.truncate(slash);
    }
    // SQL Server's short names for the local machine become the loopback address; dataSource keeps
    // the text as written.
    if (host == QLatin1String(".") ||
        host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    cs.host = host;
    return cs;
}

// An empty provider passes. Otherwise the version after the first dot is ignored: "SQLOLEDB.1" is
// checked as "sqloledb".
bool ConnectionString::isSupportedProvider(const QString& provider) {
    QString p = provider.trimmed().toLower();
    if (p.isEmpty())
        return true;
    const int dot = p.indexOf('.');
    if (dot >= 0)
        p.truncate(dot);
    static const QStringList known = {"sqloledb",   "sqlncli",      "sqlncli10", "sqlncli11",
                                      "msoledbsql", "msoledbsql19", "postgresql"};
    return known.contains(p);
}

} // namespace ado

namespace ado {

// What the string asks for is never weakened: an explicit mode below it is refused.
Encryption Encryption::of(const ConnectionString& cs) {
    Encryption e;
    const QStringList yes = {"yes", "true", "mandatory", "strict"};
    const QStringList no = {"no", "false", "optional"};
    std::optional<bool> encrypt = flag(cs, {"encrypt"}, yes, no);
    // Either switch is enough to turn encryption on: Encrypt=no with Use Encryption for Data=true
    // gives true.
    if (const auto data = flag(cs, {"use encryption for data"}, {"true", "yes"}, {"false", "no"}))
        encrypt = encrypt.value_or(false) || *data;
    const auto trust = flag(cs, {"trustservercertificate", "trust server certificate"},
                            {"yes", "true"}, {"no", "false"});
    // A trusted certificate means encryption without checking it (require); otherwise both the
    // certificate and the host name are checked.
    if (encrypt.value_or(false))
        e.sslMode =
            trust.value_or(false) ? QStringLiteral("require") : QStringLiteral("verify-full");
    if (const auto mode = itemOf(cs, {"sslmode", "ssl mode"})) {
        // The order matters, from weakest to strongest: the check below compares positions. With
        // Encrypt on, "prefer" at 2 lies below "require" at 3 and is refused.
        static const QStringList modes = {"disable", "allow",     "prefer",
                                          "require", "verify-ca", "verify-full"};
        const QString m = mode->trimmed().toLower();
        if (!modes.contains(m))
            malformed(
                QStringLiteral("\"%1\" is not an SSL Mode (%2)").arg(*mode, modes.join(", ")));
        if (encrypt.value_or(false) && modes.indexOf(m) < modes.indexOf(QStringLiteral("require")))
            malformed(QStringLiteral("the SSL Mode \"%1\" does not give the encryption that "
                                     "Encrypt asks for")
                          .arg(*mode));
        e.sslMode = m;
    }
    // Empty when not given; open then leaves the key out, and libpq looks in its default place.
    e.sslRootCert =
        itemOf(cs, {"sslrootcert", "ssl root certificate"}).value_or(QString()).trimmed();
    return e;
}

} // namespace ado
