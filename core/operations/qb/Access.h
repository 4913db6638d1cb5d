#pragma once
// What an operation knows of the session it works for: how to reach each
// database and who is acting. Copied from the Session on the GUI thread when
// the operation starts, so an operation never touches the Session itself.
#include "ado/Ado.h"
#include "qb/Outcome.h"

#include <QString>
#include <type_traits>

namespace qb {

class Session;

enum class Db { Current, Backup, Historic, CorpActions, Web };

struct Access {
    QString productionDB;
    QString replicationDB;
    QString historicDB;
    QString corpActionsDB;
    QString webDB;
    QString adminUser;
    QString localIP;
    QString actingToken; // presented on the sessions of the current database

    static Access Of(const Session& session);

    // A connection of its own to one database, open, taken from the kept
    // sessions when one waits; throws the connect failure. A running
    // operation's connections are cancelled when the program stops.
    ado::Connection open(Db which, int connectTimeout = 15) const;
    // A connection that no cancel of the running operation reaches, its
    // opening and each command bounded by `seconds`: for what a cancelled
    // operation must still learn or record (whether its commit went through).
    ado::Connection openApart(Db which, int seconds = 5) const;
    const QString& connectionString(Db which) const;
    // A closed connection set up to reach one database, for what opens its
    // own connection made like a given one (a background query, a list
    // report's load): it is never opened here.
    ado::Connection like(Db which) const;
    // Sets up a connection to present the acting administrator's token
    // (for the current database), as open() and like() do.
    void present(ado::Connection& cn, Db which) const;
    // Logs, without the password, which setting a database that could not be
    // reached was read from.
    void logUnreachable(Db which) const;
};

} // namespace qb

namespace qb {

// Calls on a connection the operation already holds: their value (or nothing)
// as done, what they throw as the failure with that connection's provider errors.
template <class Calls> auto ReadOn(ado::Connection& cn, Calls&& calls) {
    using R = std::invoke_result_t<Calls&, ado::Connection&>;
    using Result = Outcome<std::conditional_t<std::is_void_v<R>, Nothing, R>>;
    try {
        if constexpr (std::is_void_v<R>) {
            calls(cn);
            return Result::Done();
        } else {
            return Result::Done(calls(cn));
        }
    } catch (const std::exception& error) {
        return Result::Failed(DbFailure::Of(error, cn));
    }
}

// An operation's calls on one database: `calls` gets a connection of its own
// and returns a value (or nothing, or an Outcome); what it throws is the
// failure, with that connection's provider errors.
template <class Calls> auto OnDatabase(const Access& access, Db which, Calls&& calls) {
    using R = std::invoke_result_t<Calls&, ado::Connection&>;
    ado::Connection cn = access.open(which);
    if constexpr (IsOutcome<R>::value) {
        try {
            return calls(cn);
        } catch (const std::exception& error) {
            return R::Failed(DbFailure::Of(error, cn));
        }
    } else {
        return ReadOn(cn, calls);
    }
}

} // namespace qb
