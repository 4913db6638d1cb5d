/*
 * Runs a report's queries in order on connections of their own and joins their output into one
 * text, while a TextRunStop lets another thread cancel it.
 */
#include "qb/TextReport.h"

#include "qb/Async.h"

namespace qb {

void TextRunStop::stop() {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    for (const ado::CancelToken& token : tokens_)
        token.send();
}

bool TextRunStop::stopped() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stopped_;
}

void TextRunStop::watch(const ado::Connection& running) const {
    // stop() takes the same lock, so no cancel is lost: either it finds this token in the list, or
    // stopped_ is already set and the token is sent here.
    std::lock_guard<std::mutex> hold(lock_);
    tokens_.push_back(running.cancelToken());
    if (stopped_)
        tokens_.back().send();
}

namespace {

Outcome<QString> Compose(const QList<TextQuery>& queries, const TextRunStop& stop) {
    QString text;
    for (const TextQuery& query : queries) {
        if (stop.stopped())
            return Outcome<QString>::Cancelled();
        ado::Connection own = query.database;
        async::Track(own); // a cancel stops the opening too
        own.open();
        stop.watch(own);
        if (stop.stopped())
            return Outcome<QString>::Cancelled();
        try {
            query.run(own, text);
        } catch (const std::exception& error) {
            // A cancel can surface as an exception from the running query, so the flag decides
            // between Cancelled and a real failure. Either way the partial text is dropped.
            if (stop.stopped())
                return Outcome<QString>::Cancelled();
            return Outcome<QString>::Failed(DbFailure::Of(error, own));
        }
    }
    if (stop.stopped())
        return Outcome<QString>::Cancelled();
    return Outcome<QString>::Done(text);
}

} // namespace

std::function<Outcome<QString>()> TextReportRun(const QList<TextQuery>& queries,
                                                std::shared_ptr<TextRunStop> stop) {
    QList<TextQuery> own;
    for (const TextQuery& query : queries)
        own.append({query.database.twin(), query.run});
    return [own, stop = std::move(stop)] { return Compose(own, *stop); };
}

} // namespace qb
