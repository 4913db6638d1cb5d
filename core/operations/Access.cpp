/*
 * Carries a session's connection strings, user, address and acting token, and makes database
 * connections from them. Each connection gets its string by the database asked for, and the acting
 * token is set before it opens. A failed opening is logged with the setting its string came from,
 * then rethrown to the caller, unless a cancel stopped it.
 */
#include "qb/Access.h"

#include "qb/Async.h"
#include "qb/Session.h"
#include "qb/Settings.h"

#include <utility>

namespace qb {

Access Access::Of(const Session& session) {
    // Matched to Access's members by position, so a reordering there must be repeated here.
    return {session.sProductionDB,  session.sReplicationDB, session.sHistoricDB,
            session.sCorpActionsDB, session.sWebDB,         session.sAdminUser,
            session.sLocalIP,       session.sActingToken};
}

const QString& Access::connectionString(Db which) const {
    switch (which) {
    case Db::Current:
        return productionDB;
    case Db::Backup:
        return replicationDB;
    case Db::Historic:
        return historicDB;
    case Db::CorpActions:
        return corpActionsDB;
    case Db::Web:
        // Web leaves the switch for the return below, which also gives a value outside the
        // enumeration a string.
        break;
    }
    return webDB;
}

// The database knows who acts only from the token.
void Access::present(ado::Connection& cn, Db which) const {
    // The other databases never receive the token, and an empty one is not set at all.
    if (which == Db::Current && !actingToken.isEmpty())
        cn.setSessionSetting(QLatin1String(kActingTokenSetting), actingToken);
}

// Returned configured but unopened and untracked; the caller opens it.
ado::Connection Access::like(Db which) const {
    ado::Connection cn;
    cn.setProvider(QStringLiteral("SQLOLEDB"));
    cn.setConnectionTimeout(15);
    cn.setConnectionString(connectionString(which));
    present(cn, which);
    return cn;
}

namespace {

// The database's name in the log and the setting its connection string comes from.
std::pair<QString, const char*> settingOf(Db which) {
    switch (which) {
    case Db::Current:
        return {QStringLiteral("current"), "ProductionDB"};
    case Db::Backup:
        return {QStringLiteral("backup"), "ReplicationDB"};
    case Db::Historic:
        return {QStringLiteral("historic"), "HistoricDB"};
    case Db::CorpActions:
        return {QStringLiteral("corporate actions"), "CorpActionsDB"};
    case Db::Web:
        break;
    }
    return {QStringLiteral("web"), "WebDB"};
}

} // namespace

void Access::logUnreachable(Db which) const {
    const auto [database, setting] = settingOf(which);
    LogUnreachableSetting(database, setting, connectionString(which));
}

namespace {

// An opening a cancel stopped is not logged: the database was not found silent.
void openLogged(const Access& access, ado::Connection& cn, Db which, bool cancellable) {
    access.present(cn, which);
    try {
        cn.open(access.connectionString(which), QString(), QString());
    } catch (const std::exception&) {
        // openApart passes false: its connection is not tracked, so a cancel cannot have caused
        // the failure and it is logged even in a cancelled operation.
        if (!cancellable || !async::detail::CancelRequested())
            access.logUnreachable(which);
        throw;
    }
}

} // namespace

ado::Connection Access::open(Db which, int connectTimeout) const {
    ado::Connection cn;
    cn.setProvider(QStringLiteral("SQLOLEDB"));
    cn.setConnectionTimeout(connectTimeout);
    // Has to precede the opening, which blocks until it succeeds or fails.
    async::Track(cn); // a cancel stops the opening too
    openLogged(*this, cn, which, true);
    return cn;
}

ado::Connection Access::openApart(Db which, int seconds) const {
    ado::Connection cn;
    cn.setProvider(QStringLiteral("SQLOLEDB"));
    cn.setConnectionTimeout(seconds);
    // The limit applies to each stage separately: with 5, connecting may take 5 seconds and a
    // command another 5.
    cn.setCommandTimeout(seconds);
    openLogged(*this, cn, which, false);
    return cn;
}

} // namespace qb
