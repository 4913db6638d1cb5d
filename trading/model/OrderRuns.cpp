/*
 * Cancels or kills a list of orders one after another as a single sequence of steps. For each
 * order it looks up the executor's address, hands the order to the window to be sent, and writes
 * an audit record if it was sent. The steps are all laid down before the start and pass their
 * results along through one shared Running. At the end the caller gets the outcome together with
 * the OrderRun, including the lines of skipped orders.
 */
#include "qb/OrderRuns.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Sequence.h"
#include "qb/TradingOperations.h"

#include <memory>

namespace qb {

namespace {

// State shared by the step callbacks, which keep it alive through a shared_ptr after StartOrderRun
// has returned. Address and sent belong to one order at a time, so steps of different orders must
// not overlap.
struct Running {
    OrderRun run;
    std::vector<ListedOrder> orders;
    QString address; // of the order under way
    bool sent = false;
};

QString Description(const OrderRun& run, size_t count) {
    const QString what = run.action == OrderAction::Kill ? QStringLiteral("A kill of ")
                                                         : QStringLiteral("A cancel of ");
    return what + QString::number(count) +
           (count == 1 ? QStringLiteral(" order") : QStringLiteral(" orders"));
}

} // namespace

async::Handle StartOrderRun(QObject* guard, const Access& access, const OrderRun& run,
                            std::vector<ListedOrder> orders, OrderRunWindow window,
                            std::function<void(const Outcome<OrderRun>&)> ended) {
    auto running = std::make_shared<Running>(Running{run, std::move(orders), {}, false});
    Sequence steps(guard, Description(run, running->orders.size()));
    for (size_t at = 0; at < running->orders.size(); ++at) {
        // The id is copied into the step, so the lookup does not touch the shared state.
        steps.run(
            [access, id = running->orders[at].id] {
                return GoingOn(FindExecutorOfOrder(access, id), OrderPart::Executor);
            },
            [running, failed = window.failed](const auto& found) {
                failed(found.failedParts());
                running->address = found.value().value;
            });
        steps.deliver([running, at, window](Sequence::Next next) {
            const ListedOrder order = running->orders[at];
            // Cleared for each order; otherwise an order that was not sent would be audited
            // because the one before it was.
            running->sent = false;
            window.send(order, running->address,
                        [running, at, window, order, next](OrderResult result) {
                            if (result == OrderResult::Stopped)
                                return next(Outcome<>::Cancelled());
                            // A run over all orders collects such orders in skipped for one
                            // message at the end; a run on a single order tells the user at once.
                            // Either way the sequence goes on.
                            if (result == OrderResult::NoAddress) {
                                if (running->run.all)
                                    running->run.skipped += OrderLine(order.id, order.user);
                                else
                                    window.noExecutor(order);
                            }
                            if (result == OrderResult::Sent) {
                                // With orders at rows 2, 5 and 7, sending the first moves the
                                // others to 4 and 6; sending the second, now at 4, moves the last
                                // to 5. An order that was not sent keeps its row and shifts
                                // nothing.
                                running->sent = true;
                                // Its row is gone: those after it move up.
                                for (size_t later = at + 1; later < running->orders.size(); ++later)
                                    if (running->orders[later].row > order.row)
                                        --running->orders[later].row;
                            }
                            next();
                        });
        });
        // The audit text is made now, because run is the caller's reference and may be gone when
        // the step executes. Without a sent order the step succeeds and writes nothing.
        steps.record(
            [access, running, details = OrderAuditText(run.action, running->orders[at].id)] {
                return GoingOn(running->sent
                                   ? WriteAuditRecord(access, AuditTradeBreakCancel, details)
                                   : Outcome<>::Done(),
                               OrderPart::Audit);
            },
            [failed = window.failed](const auto& written) { failed(written.failedParts()); });
    }
    return steps.start([running, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, running->run));
    });
}

} // namespace qb
