#include "qb/Access.h"

#include "qb/Async.h"
#include "qb/Session.h"

namespace qb {

Access Access::Of(const Session& session) {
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
        break;
    }
    return webDB;
}

// The database knows who acts only from the token.
void Access::present(ado::Connection& cn, Db which) const {
    if (which == Db::Current && !actingToken.isEmpty())
        cn.setSessionSetting(QLatin1String(kActingTokenSetting), actingToken);
}

ado::Connection Access::like(Db which) const {
    ado::Connection cn;
    cn.setProvider(QStringLiteral("SQLOLEDB"));
    cn.setConnectionTimeout(15);
    cn.setConnectionString(connectionString(which));
    present(cn, which);
    return cn;
}

ado::Connection Access::open(Db which, int connectTimeout) const {
    ado::Connection cn;
    cn.setProvider(QStringLiteral("SQLOLEDB"));
    cn.setConnectionTimeout(connectTimeout);
    async::Track(cn); // a cancel stops the opening too
    present(cn, which);
    cn.open(connectionString(which), QString(), QString());
    return cn;
}

} // namespace qb
