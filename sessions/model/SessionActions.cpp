#include "qb/SessionActions.h"

#include "qb/Sequence.h"
#include "qb/TextHelpers.h"

namespace qb {

namespace {
constexpr int kChecksOfViewAll = 5;
} // namespace

async::Handle
StartAllExecutorChecks(QObject* guard, const Access& access,
                       std::function<bool(int check, const ExecutorCheckRun&)> checked,
                       std::function<void(const Outcome<>&)> ended) {
    Sequence checks(guard, QStringLiteral("The executor checks"));
    checks.run([access] { return RunExecutorCheck(access, 0); },
               [checks, access, checked](const Outcome<ExecutorCheckRun>& connected) mutable {
                   if (!checked(0, connected.value()))
                       return;
                   for (int check = 1; check <= kChecksOfViewAll; ++check)
                       checks.run([access, check] { return RunExecutorCheck(access, check); },
                                  [checked, check](const Outcome<ExecutorCheckRun>& run) {
                                      checked(check, run.value());
                                  });
               });
    return checks.start(std::move(ended));
}

async::Handle StartServerSettingMoves(QObject* guard, const Access& access,
                                      QList<ServerSettingMove> moves,
                                      std::function<void(qsizetype at, const Outcome<>&)> moved,
                                      std::function<void(const Outcome<>&)> ended) {
    QStringList traders;
    for (const ServerSettingMove& move : moves)
        traders << move.trader;
    Sequence moving(guard, QStringLiteral("A move of the server settings of ") +
                               NamesInWords(traders, QStringLiteral("users")));
    for (qsizetype at = 0; at < moves.size(); ++at)
        moving.write([access, move = moves[at]] { return MoveServerSetting(access, move); },
                     [moved, at](const Outcome<>& done) { moved(at, done); });
    return moving.start(std::move(ended));
}

} // namespace qb
