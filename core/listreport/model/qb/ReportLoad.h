#pragma once
// The load of a list report: its stored procedures run one after the other
// off the GUI thread, on a connection made like the report's own (kept from
// one load to the next), and when all have run each one's result sets are
// added to its list in order, row by row (ReportTarget::appendResult); a list
// that keeps only the administrator's traders gets them once the trader
// list is in place.
//
//   load.start(Access::Of(session).like(Db::Backup),
//              {{"UAD_GetX", {{"TraderID", ado::adVarChar, 8, id}}, lvX}});
//
// A report window names no connection: it passes one made like the database
// it reads (ListReportWindow::LoadLists does this for the reports).
//
// Every list of the queries is emptied at the start. The load is an
// operation of the runner: its result sets come in as they are read, and it
// ends with an Outcome (finished()) that the window shows. A failed
// procedure fails it with the provider errors of the connection it ran on; a
// failure while rows are added (a NULL in a shown column) fails it and keeps
// the rows added before it. Cancel keeps the lists empty. While it runs it
// counts as running for async::Idle.
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"
#include "qb/Outcome.h"
#include "qb/ProcedureCall.h"

#include <QObject>
#include <memory>

namespace qb {

class Session;

using ReportParameter = ProcedureParameter;

// Where a load puts the result sets of one query: a list report's list
// (ReportList, core/listreport/ui), in the load's steps.
class ReportTarget {
public:
    virtual ~ReportTarget() = default;
    // Its rows are kept only for the administrator's traders: they wait for
    // the session's trader list.
    virtual bool keepsTradersOnly() const = 0;
    virtual void clearRows() = 0;
    virtual void setCopyWidths(long rows) = 0;
    virtual void appendResult(const ado::Rows& result) = 0;
    virtual void endLoad() = 0;
};

struct ReportQuery {
    QString procedure;
    QList<ReportParameter> parameters;
    ReportTarget* list = nullptr; // where its result sets go
    bool namedParameters = false;
    // The result sets the procedure must answer (0: any number); fewer stop
    // the load with an error after their rows.
    int resultSets = 0;
    int commandTimeout = 30; // seconds; 0: none
};

class ReportLoad : public QObject {
    Q_OBJECT
public:
    // The rows kept for the administrator's traders wait for the session's trader list.
    explicit ReportLoad(Session& session, QObject* parent = nullptr);
    // A load dropped with its window gives the pointer back.
    ~ReportLoad() override;

    // Shows the hourglass while the load runs (else the arrow with it).
    void setHourglass(bool hourglass) { hourglass_ = hourglass; }
    void start(const ado::Connection& like, QList<ReportQuery> queries);
    void cancel();
    bool isRunning() const { return running_; }

    // The result sets of a load, each with the query it came from.
    struct Result {
        int query;
        ado::Rows rows;
    };

signals:
    // Once per start that was not replaced by the next: done when every row
    // was added, else failed or cancelled.
    void finished(const qb::Outcome<>& outcome);

private:
    struct Arriving; // the query of each result set read and not taken yet
    void fill(const QList<ReportQuery>& queries, const ado::Connection& like);
    void end(const Outcome<>& outcome);

    Session& session_;
    std::vector<Result> results_;
    BackgroundQuery query_;
    int run_ = 0; // the load whose rows may still be added
    bool hourglass_ = false;
    bool running_ = false;
    std::shared_ptr<void> awaited_; // kept while the load runs
};

} // namespace qb
