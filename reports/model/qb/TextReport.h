#pragma once
// A text report's run as an operation: its queries in order, each on a
// connection of its own, composing one text. The window may stop the run:
// the statement running then is cancelled on the server and no later query
// starts.
#include "ado/Ado.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qb {

// One query of a text report. `run` gets an open connection made like
// `database` (a twin: `database` itself is never used, so it may be a
// connection the GUI thread goes on using) and appends its lines to the
// text; it touches nothing else. Throws on any failure.
struct TextQuery {
    ado::Connection database;
    std::function<void(ado::Connection& own, QString& text)> run;
};

// Stops a running text report from another thread.
class TextRunStop {
public:
    void stop();
    bool stopped() const;
    // The run's connection while it runs: a stop cancels its statement.
    void watch(const ado::Connection& running) const;

private:
    mutable std::mutex lock_;
    bool stopped_ = false;
    mutable std::vector<ado::CancelToken> tokens_;
};

// The run of the queries in order, to start on the thread that uses their
// connections (the twins are made there): the text they compose, or refused
// (with no reason to show) when stopped.
std::function<Outcome<QString>()> TextReportRun(const QList<TextQuery>& queries,
                                                std::shared_ptr<TextRunStop> stop);

} // namespace qb
