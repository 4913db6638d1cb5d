#include "qb/ReportLoad.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Heap.h"
#include "qb/ProcedureCall.h"
#include "qb/SharedLists.h"

#include <QEventLoop>
#include <algorithm>
#include <utility>

namespace qb {

namespace {
bool filtersByTrader(const QList<ReportQuery>& queries) {
    return std::any_of(queries.begin(), queries.end(),
                       [](const ReportQuery& q) { return q.list->keepsTradersOnly(); });
}
} // namespace

ReportLoad::ReportLoad(Session& session, QObject* parent) : QObject(parent), session_(session) {
    query_.setKeepConnection(true);
}

ReportLoad::~ReportLoad() {
    ReleaseAside(std::move(results_)); // a list's rows are freed off this thread
    if (running_ && hourglass_ && MousePointer() == vbHourglass)
        SetMousePointer(vbDefault);
}

void ReportLoad::start(const ado::Connection& like, QList<ReportQuery> queries) {
    QObject::disconnect(&query_, &BackgroundQuery::finished, this, nullptr);
    ++run_; // rows of a load still waiting for the trader list go nowhere
    if (running_)
        query_.cancel();
    for (const ReportQuery& q : queries)
        q.list->clearRows();
    running_ = true;
    complete_ = false;
    ReleaseAside(std::exchange(results_, {}));
    if (hourglass_)
        SetMousePointer(vbHourglass);

    auto results = std::make_shared<std::vector<Result>>();
    BackgroundQuery::Job job = [queries, results](ado::Connection& twin,
                                                  const std::function<bool(const ado::Rows&)>&) {
        for (int q = 0; q < queries.size(); ++q) {
            const ReportQuery& query = queries[q];
            for (const ado::Rows& rows :
                 ProcedureResultSets(twin, query.procedure, query.parameters, query.namedParameters,
                                     query.commandTimeout))
                results->push_back({q, rows});
        }
        return true;
    };
    connect(&query_, &BackgroundQuery::finished, this,
            [this, queries, results, like](async::Ended outcome) {
                if (outcome != async::Ended::Done) {
                    ShowIfNotDone(query_.outcome());
                    ReleaseAside(std::exchange(*results, {}));
                    end(false);
                } else if (filtersByTrader(queries))
                    // Rows are kept only for the administrator's traders.
                    WhenTraderListLoaded(session_, this,
                                         [this, run = run_, queries, results, like] {
                                             if (run == run_)
                                                 fill(queries, std::exchange(*results, {}), like);
                                         });
                else
                    fill(queries, std::exchange(*results, {}), like);
            });
    query_.start(like, job, [](const ado::Rows&) {});
}

namespace {
int setsOf(const std::vector<ReportLoad::Result>& results, int query) {
    return int(std::count_if(results.begin(), results.end(),
                             [query](const ReportLoad::Result& r) { return r.query == query; }));
}
} // namespace

void ReportLoad::fill(const QList<ReportQuery>& queries, const std::vector<Result>& results,
                      const ado::Connection& like) {
    results_ = results;
    try {
        for (int q = 0; q < queries.size(); ++q) {
            long rows = 0;
            for (const Result& result : results)
                if (result.query == q)
                    rows += result.rows.rowCount();
            queries[q].list->setCopyWidths(rows);
        }
        for (const Result& result : results)
            queries[result.query].list->appendResult(result.rows);
        for (int q = 0; q < queries.size(); ++q)
            if (setsOf(results, q) < queries[q].resultSets)
                throw RuntimeError(91, QStringLiteral("Object variable or With block variable "
                                                      "not set"));
        for (const ReportQuery& q : queries)
            q.list->endLoad();
        end(true);
    } catch (const std::exception& error) {
        for (const ReportQuery& q : queries)
            q.list->endLoad();
        ShowDBError(error, like);
        end(false);
    }
}

void ReportLoad::end(bool complete) {
    running_ = false;
    complete_ = complete;
    if (hourglass_ && MousePointer() == vbHourglass)
        SetMousePointer(vbDefault);
    emit finished(complete);
}

void ReportLoad::cancel() {
    if (running_ && !query_.isRunning()) {
        // Its rows only wait for the trader list.
        ++run_;
        end(false);
        return;
    }
    query_.cancel();
}

QList<ado::Rows> ReportLoad::results(int query) const {
    QList<ado::Rows> sets;
    for (const Result& result : results_)
        if (result.query == query)
            sets.append(result.rows);
    return sets;
}

bool ReportLoad::wait() {
    if (running_) {
        QEventLoop loop;
        connect(this, &ReportLoad::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return complete_;
}

} // namespace qb
