// The trade list's actions on its checked trades (break, move) and on the
// whole list (copy, print).
#include "qb/Async.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ReportPrinting.h"
#include "qb/RowsModel.h"
#include "qb/ServiceBoxes.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmPrompt.h"
#include "qb/frmTradeList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTcpSocket>

namespace qb {

// Run once before any order is sent, as the other order methods use wsCancelOrder unchecked. The
// socket is a child of the window and goes with it. One link serves both single orders and runs
// over the whole list.
void frmTradeList::ConnectActions() {
    wsCancelOrder = new QTcpSocket(this);
    wsCancelOrder->setObjectName(QStringLiteral("wsCancelOrder"));
    // The link only sends: whatever an executor says is dropped.
    connect(wsCancelOrder, &QTcpSocket::readyRead, wsCancelOrder,
            [socket = wsCancelOrder] { socket->readAll(); });
    // The handler opens a message box, so events go on being handled while it is up; WhenLink
    // holds its waits back until that box is closed.
    connect(wsCancelOrder, &QTcpSocket::errorOccurred, this, &frmTradeList::wsCancelOrder_Error);
    connect(wsCancelOrder, &QTcpSocket::bytesWritten, this,
            &frmTradeList::wsCancelOrder_SendComplete);
    connect(cmdBreak, &QPushButton::clicked, this, &frmTradeList::cmdBreak_Click);
    connect(cmdMove, &QPushButton::clicked, this, &frmTradeList::cmdMove_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmTradeList::cmdCopy_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmTradeList::cmdPrint_Click);
    connect(cmdCancelOrder, &QPushButton::clicked, this, [this] { OneOrder(OrderAction::Cancel); });
    connect(cmdKillOrder, &QPushButton::clicked, this, [this] { OneOrder(OrderAction::Kill); });
    connect(cmdCancelDisplayedOrders, &QPushButton::clicked, this,
            [this] { AllOrders(OrderAction::Cancel); });
    connect(cmdKillDisplayedOrders, &QPushButton::clicked, this,
            [this] { AllOrders(OrderAction::Kill); });
}

// closed_ goes up before the abort: the state change that the abort brings may wake a wait in
// WhenLink, and that wait then ends without running its continuation on a closing window.
void frmTradeList::ActionsClosing() {
    closed_ = true;
    wsCancelOrder->abort();
}

// To be asked after each message box or other step that handles events, since the window may have
// gone meanwhile. It covers both cases: the object deleted (the pointer is null) and the object
// still alive but closed.
bool frmTradeList::Gone(const QPointer<frmTradeList>& self) {
    return !self || self->closed_;
}

// quietChecks_ is up just while setChecked runs, which marks this change of a check as made by
// code. It is put to false afterwards, not to its former value, so calls must not be nested.
void frmTradeList::SetCheckQuietly(int row, bool checked) {
    quietChecks_ = true;
    model_->setChecked(row, checked);
    quietChecks_ = false;
}

// ---------------------------------------------------------------- break, move

std::vector<frmTradeList::CheckedTrade> frmTradeList::CheckedTrades() const {
    std::vector<CheckedTrade> trades;
    // Walks the list as shown, so the questions and reports name the trades in the order the user
    // sees.
    for (int shown = 0; shown < sorted_->rowCount(); ++shown) {
        // What is kept is the model's row, not the shown one: with a sorted list, shown row 0 may
        // be model row 5, and 5 is stored. Sorting later does not disturb it, but taking out a row
        // above it does.
        const int row = sorted_->mapToSource(sorted_->index(shown, 0)).row();
        // A broken (greyed) trade is not taken again.
        if (!model_->isChecked(row) || model_->isGhosted(row))
            continue;
        // A row without a key has no trade to name to the database, so its check is passed over.
        const QString key = model_->key(row);
        if (!key.isEmpty())
            trades.push_back({row, key, model_->text(row, listcolumns::User)});
    }
    return trades;
}

// Must give one change for each trade, in the same order: the steps that come back carry an index
// into this list, and RunTradeAction uses it on the list of checked trades.
std::vector<TradeToChange> frmTradeList::ToChange(const std::vector<CheckedTrade>& trades) {
    std::vector<TradeToChange> changes;
    for (const CheckedTrade& trade : trades)
        changes.push_back({trade.execId, trade.trader});
    return changes;
}

QString frmTradeList::TradeLines(const std::vector<CheckedTrade>& trades) {
    QString lines;
    for (const CheckedTrade& trade : trades)
        lines += TradeLine(trade.trader, trade.execId);
    return lines;
}

// Finds the column by its exact title, so the columns can be reordered freely; gives -1 when none
// has that title.
int frmTradeList::legIdColumn() const {
    for (int column = 0; column < model_->columnCount(); ++column)
        if (model_->title(column) == QLatin1String("LegID"))
            return column;
    return -1;
}

// Break, move and the order runs shut one another out through this. Each of them holds model row
// numbers while it works, and a row taken out by another would make those numbers point at the
// wrong trades.
bool frmTradeList::ActionRunning() const {
    return changing_ || ordersRunning_;
}

// The course shared by break and move: ask, take a reason, change the trades in the background,
// report, then let the action's finish update the list. Cancel at the question or an empty reason
// ends it before anything is changed.
void frmTradeList::RunTradeAction(const std::vector<CheckedTrade>& trades,
                                  const TradeAction& action) {
    if (MsgBox(action.question + kCrLf + TradeLines(trades), vbOKCancel, action.questionTitle) !=
        vbOK)
        return;
    const QString reason = InputBox(action.reasonPrompt, action.reasonTitle);
    if (reason.isEmpty())
        return;
    const std::vector<TradeToChange> changes = ToChange(trades);
    // Up before the work starts and down as the first step of its completion, so a run that failed
    // as a whole also lets the next action in.
    changing_ = true;
    // Each trade's row greys as its change is done.
    const auto told =
        async::Reporter<TradeChangeStep>(this, [this, trades](const TradeChangeStep& step) {
            if (step.changed)
                model_->setGhosted(trades[step.index].row, true);
        });
    // The work itself gets copies: the session's access is taken here, and neither session_ nor
    // the window is touched by the work lambda directly. The window is updated through the
    // reporter and the completion.
    work_->start(
        {cmdBreak, cmdMove, cmdClose},
        [access = Access::Of(session_), change = action.change, target = action.target, reason,
         changes, told] { return ChangeTrades(access, change, target, reason, changes, told); },
        [this, trades, action](const Outcome<std::vector<TradeChangeStep>>& run) {
            changing_ = false;
            if (ShowIfNotDone(run))
                return;
            // The trades are split by outcome, as some calls may succeed where others fail: of
            // three trades, two can be reported done in one box and the third in a second box with
            // its reason.
            std::vector<CheckedTrade> done, failed;
            QStringList reasons;
            for (const TradeChangeStep& step : run.value()) {
                const CheckedTrade& trade = trades[step.index];
                if (step.changed) {
                    done.push_back(trade);
                } else {
                    // Each different reason is kept once, so five trades failing for the same
                    // cause show five trade lines but a single reason.
                    failed.push_back(trade);
                    if (!reasons.contains(step.why))
                        reasons << step.why;
                }
            }
            // Only the trades whose call succeeded are reported done.
            if (!done.empty())
                MsgBox(QStringLiteral("Trade(s)") + kCrLf + TradeLines(done) + action.doneEnd,
                       vbOKOnly, action.reportTitle);
            if (!failed.empty())
                MsgBox(action.failedHead + kCrLf + TradeLines(failed) + kCrLf + reasons.join(kCrLf),
                       vbExclamation, action.reportTitle);
            // Called after the boxes, and also when no trade succeeded; a finish must therefore
            // cope with an empty list.
            action.finish(done);
            // A close asked for during the run is carried out here, as the last step, because the
            // window may not outlive it.
            if (closeRequested_)
                close();
        });
}

void frmTradeList::cmdBreak_Click() {
    if (ActionRunning() || !loaded_)
        return;
    CallShowingError([&] {
        const std::vector<CheckedTrade> trades = CheckedTrades();
        // A break has no legs to judge, so the list of legs stays empty; cmdMove_Click fills it.
        if (const auto refusal = TradeChangeRefusal(TradeChange::Break, ToChange(trades), {}))
            return ShowRefusal(*refusal);
        TradeAction action;
        action.change = TradeChange::Break;
        action.question = QStringLiteral("Brake the following trade(s):");
        action.questionTitle = QStringLiteral("Break Trades");
        action.reasonPrompt = QStringLiteral("Enter reson for breaking the trade(s)");
        action.reasonTitle = QStringLiteral("Reason for breaking trade(s)");
        action.doneEnd = QStringLiteral(" broken!");
        action.failedHead = QStringLiteral("The following trade(s) were not broken:");
        action.reportTitle = QStringLiteral("Trades Broken");
        // Broken trades stay in the list, unchecked and greyed, so no row number changes. Being
        // greyed, they are left out by CheckedTrades from then on.
        action.finish = [this](const std::vector<CheckedTrade>& broken) {
            for (auto it = broken.rbegin(); it != broken.rend(); ++it) {
                SetCheckQuietly(it->row, false);
                model_->setGhosted(it->row, true);
            }
        };
        RunTradeAction(trades, action);
    });
}

void frmTradeList::cmdMove_Click() {
    if (ActionRunning() || !loaded_)
        return;
    CallShowingError([&] {
        const int legColumn = legIdColumn();
        const std::vector<CheckedTrade> trades = CheckedTrades();
        // One entry for each checked trade, in the same order as the trades given to the check.
        QStringList legs;
        for (const CheckedTrade& trade : trades)
            legs << model_->text(trade.row, legColumn);
        if (const auto refusal = TradeChangeRefusal(TradeChange::Move, ToChange(trades), legs))
            return ShowRefusal(*refusal);
        QString target;
        if (!PromptForValue(session_,
                            QStringLiteral("Move checked trade(s) to following trader id:"),
                            QStringLiteral("Move Trades"), target))
            return;
        // Done before the check, so the text that is checked, shown in the question and sent to
        // the procedure is one and the same.
        target = target.toUpper();
        // The target is checked against the administrator's traders, once they are in.
        work_->afterTraderList(session_, {cmdBreak, cmdMove}, [this, trades, target] {
            // This may run after cmdMove_Click has returned, which is why the trades and the
            // target are captured by value.
            if (!IsAllowedTrader(session_, target)) {
                MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
                       QStringLiteral("No deal"));
                return;
            }
            TradeAction action;
            action.change = TradeChange::Move;
            action.target = target;
            action.question =
                QStringLiteral("Move the following trade(s) to ") + target + QStringLiteral("?");
            action.questionTitle = QStringLiteral("Move Trades");
            action.reasonPrompt = QStringLiteral("Enter reson for moving the trade(s)");
            action.reasonTitle = QStringLiteral("Reason for moving trade(s)");
            action.doneEnd = QStringLiteral(" moved to ") + target + QStringLiteral("!");
            action.failedHead = QStringLiteral("The following trade(s) were not moved:");
            action.reportTitle = QStringLiteral("Trades Moved");
            action.finish = [this](const std::vector<CheckedTrade>& moved) {
                // Last first, so the rows still to be taken keep their places.
                std::vector<int> rows;
                for (const CheckedTrade& trade : moved)
                    rows.push_back(trade.row);
                // The trades come in shown order, which after a sort is not row order, hence the
                // sort here. With rows 5, 2 and 7 the order is 7, 5, 2; taking row 2 first would
                // turn 5 into 4.
                std::sort(rows.rbegin(), rows.rend());
                for (int row : rows)
                    model_->takeRow(row);
            };
            // Needs its own error handling: the one around the click handler may have ended by the
            // time the trader list is in.
            CallShowingError([&] { RunTradeAction(trades, action); });
        });
    });
}

// ---------------------------------------------------------------- copy, print

// Copy hands on the list text: every row's copy line in the order the rows
// were read, whatever order the list shows; callers paste it into sheets and
// mails and rely on its form.
void frmTradeList::cmdCopy_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, so that an empty list leaves an empty clipboard and not an older copy that
    // could be pasted by mistake.
    clipboard->clear();
    const QString text = rtfTradesText();
    if (!text.isEmpty())
        clipboard->setText(text);
}

// Print takes the list as it shows: its columns, its order after a sort and
// the texts of its cells.
void frmTradeList::cmdPrint_Click() {
    CallShowingError([&] {
        QFont font(QStringLiteral("Courier New"));
        // Where Courier New is not installed, the hint makes Qt look for another typewriter font,
        // which keeps the characters at one width.
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSizeF(9.75);
        font.setBold(true);
        SayWherePrinted(PrintShownList(session_, windowTitle(), lvTrades, font, 360));
    });
}

} // namespace qb
