#pragma once
// The trade list's executor actions as one action each: the selected order,
// or every displayed order, cancelled or killed on the executor that holds
// it, one order after another. The link to the executors, its question and
// its boxes are the window's.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/ListActions.h"
#include "qb/Outcome.h"

#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace qb {

// An order as the list held it when the action began.
struct ListedOrder {
    int row = 0; // of the list's model, moved up as rows before it are taken
    QString id;
    QString user;
};

// How the window's send of one order ended. Stopped: the window closed, or
// the send failed and was shown; the run ends there.
enum class OrderResult { Sent, NotSent, NoAddress, Stopped };

// The parts whose failures a done step of a run names.
enum class OrderPart {
    Executor = 1, // the look-up of an order's executor: sent as one without an address
    Audit,        // the record of a sent order
};

// A run's orders without an executor address, as "Order - id for user -
// user" lines, when it runs over every displayed order.
struct OrderRun {
    OrderAction action = OrderAction::Cancel;
    bool all = false;
    QString skipped;
};

// What the window does in a run, on its thread.
struct OrderRunWindow {
    // The failures of a step (a look-up, a record); the run goes on.
    std::function<void(const PartFailures<OrderPart>&)> failed;
    // The order's send once its executor's address is known (empty when
    // unknown); `done` once, with how it ended.
    std::function<void(const ListedOrder&, const QString& address,
                       std::function<void(OrderResult)> done)>
        send;
    // The box of the one order of a run without its executor's address.
    std::function<void(const ListedOrder&)> noExecutor;
};

// Each order's executor looked up, the order sent, and a sent order
// recorded before the next begins, so the records follow the orders. One
// action ("A cancel of 3 orders"): Exit names it, and its Stop leaves the
// orders not yet sent, while one sent is still recorded.
async::Handle StartOrderRun(QObject* guard, const Access& access, const OrderRun& run,
                            std::vector<ListedOrder> orders, OrderRunWindow window,
                            std::function<void(const Outcome<OrderRun>&)> ended);

} // namespace qb
