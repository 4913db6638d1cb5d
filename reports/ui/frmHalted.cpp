#include "qb/frmHalted.h"

#include "qb/Global.h"
#include "qb/ReportCriteria.h"

#include <memory>
#include <utility>

namespace qb {

frmHalted::frmHalted(QWidget* parent)
    : TextReportWindow({"frmHalted", QStringLiteral("Halted Shares"), "rtfHalted", 9.75, true,
                        QStringLiteral("Print"), QStringLiteral("Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmHalted::Queries(const ReportCriteria& criteria) {
    // The query's own holder: it outlives the window should the window go first.
    auto positions = std::make_shared<QList<HaltedPosition>>();
    positions_ = positions;
    return {{cnBackup, [positions, symbol = criteria.txtSymbol](ado::Connection& cn, QString&) {
                 *positions = HaltedPositions(cn, symbol);
             }}};
}

// The lines are composed here: which traders the administrator sees is
// known to this thread only.
void frmHalted::Finish(QString& text) {
    const std::shared_ptr<QList<HaltedPosition>> positions = std::exchange(positions_, nullptr);
    ComposeHalted(
        *positions, [](const QString& trader) { return IsAllowedTrader(trader); }, text);
}

} // namespace qb
