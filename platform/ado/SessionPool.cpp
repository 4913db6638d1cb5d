#include "SessionPool.h"

#include "ado/Ado.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>

namespace ado::detail {

thread_local bool openingAhead = false;

namespace {

constexpr qint64 kIdleMs = 60000;
constexpr size_t kMostKept = 16;

struct Pooled {
    QByteArray key;
    PGconn* pg = nullptr;
    QElapsedTimer idle;
    bool untilTaken = false; // opened ahead: kept for its first open, however late
    bool dirty = false;
};

struct Pool {
    std::mutex lock;
    std::deque<Pooled> sessions; // the most recently closed first
};

// Never destroyed: connections still open at exit close into it.
Pool& pool() {
    static Pool* const instance = new Pool;
    return *instance;
}

void ignoreNotice(void*, const PGresult*) {}

void noteEnd(void* ended, const PGresult* r) {
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if ((severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) ||
        (state && qstrncmp(state, "57P", 3) == 0))
        *static_cast<bool*>(ended) = true;
}

// Sessions unused too long, taken out of the pool to be closed outside its lock.
std::vector<PGconn*> takeExpired(Pool& p) {
    std::vector<PGconn*> expired;
    for (auto it = p.sessions.begin(); it != p.sessions.end();) {
        if (it->untilTaken || !it->idle.hasExpired(kIdleMs)) {
            ++it;
            continue;
        }
        expired.push_back(it->pg);
        it = p.sessions.erase(it);
    }
    while (p.sessions.size() > kMostKept) {
        expired.push_back(p.sessions.back().pg);
        p.sessions.pop_back();
    }
    return expired;
}

void closeAll(const std::vector<PGconn*>& sessions) {
    for (PGconn* pg : sessions)
        PQfinish(pg);
}

} // namespace

bool serverEndedSession(PGconn* pg) {
    if (PQstatus(pg) != CONNECTION_OK)
        return true;
    bool said = false;
    PQsetNoticeReceiver(pg, noteEnd, &said);
    pollfd fd{PQsocket(pg), POLLIN, 0};
    for (int reads = 0; reads < 16 && !said && ::poll(&fd, 1, 0) > 0; ++reads)
        if (!PQconsumeInput(pg))
            break;
    // A message that came alone is parsed only when asked for.
    while (!said && PQstatus(pg) == CONNECTION_OK && !PQisBusy(pg))
        if (PGresult* stray = PQgetResult(pg))
            PQclear(stray);
        else
            break;
    PQsetNoticeReceiver(pg, ignoreNotice, nullptr);
    return said || PQstatus(pg) != CONNECTION_OK;
}

PGconn* takePooledSession(const QByteArray& key, bool* dirty) {
    for (;;) {
        PGconn* found = nullptr;
        std::vector<PGconn*> expired;
        {
            Pool& p = pool();
            std::lock_guard guard(p.lock);
            expired = takeExpired(p);
            for (auto it = p.sessions.begin(); it != p.sessions.end(); ++it)
                if (it->key == key) {
                    found = it->pg;
                    *dirty = it->dirty;
                    p.sessions.erase(it);
                    break;
                }
        }
        closeAll(expired);
        if (!found)
            return nullptr;
        // The server may have ended it meanwhile (stopped, or the session killed).
        if (!serverEndedSession(found))
            return found;
        PQfinish(found);
    }
}

void poolSession(const QByteArray& key, PGconn* pg, bool dirty) {
    PQsetNoticeReceiver(pg, ignoreNotice, nullptr); // its connection object is going
    const bool reusable = PQstatus(pg) == CONNECTION_OK &&
                          PQtransactionStatus(pg) == PQTRANS_IDLE &&
                          PQpipelineStatus(pg) == PQ_PIPELINE_OFF && !PQisBusy(pg);
    if (!reusable) {
        PQfinish(pg);
        return;
    }
    std::vector<PGconn*> expired;
    {
        Pool& p = pool();
        std::lock_guard guard(p.lock);
        Pooled kept{key, pg, {}, openingAhead, dirty};
        kept.idle.start();
        p.sessions.push_front(std::move(kept));
        expired = takeExpired(p);
    }
    closeAll(expired);
}

void closePooledSessions() {
    std::vector<PGconn*> all;
    {
        Pool& p = pool();
        std::lock_guard guard(p.lock);
        for (const Pooled& kept : p.sessions)
            all.push_back(kept.pg);
        p.sessions.clear();
    }
    closeAll(all);
}

} // namespace ado::detail

namespace ado {
namespace {

// Threads opening sessions ahead, joined at exit; the list is never destroyed.
struct Openers {
    std::mutex lock;
    std::vector<std::thread> running;
};

Openers& openers() {
    static Openers* const instance = new Openers;
    return *instance;
}

void joinOpeners() {
    std::vector<std::thread> running;
    {
        Openers& o = openers();
        std::lock_guard guard(o.lock);
        running.swap(o.running);
    }
    for (std::thread& t : running)
        t.join();
}

} // namespace

void OpenSessionsAheadHere(const QString& connectionString, int count,
                           const std::function<void(const Connection&)>& beforeOpen) {
    const bool outer = std::exchange(detail::openingAhead, true);
    std::vector<Connection> sessions(size_t(std::max(count, 0)));
    try {
        for (Connection& cn : sessions) {
            if (beforeOpen)
                beforeOpen(cn);
            cn.open(connectionString);
        }
    } catch (const std::exception&) {
        // The open that needs the session fails again, and says why.
    }
    for (Connection& cn : sessions)
        cn.close();
    detail::openingAhead = outer;
}

void OpenSessionsAhead(const QString& connectionString, int count) {
    // An opener still at work when the program ends is waited for before
    // the objects it uses are destroyed.
    static const bool joinedAtExit = std::atexit([] { joinOpeners(); }) == 0;
    (void)joinedAtExit;
    Openers& o = openers();
    std::lock_guard guard(o.lock);
    o.running.emplace_back(
        [connectionString, count] { OpenSessionsAheadHere(connectionString, count, {}); });
}

void ClosePooledSessions() {
    joinOpeners();
    detail::closePooledSessions();
}
} // namespace ado
