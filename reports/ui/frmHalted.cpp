#include "qb/frmHalted.h"

#include "qb/ReportCriteria.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"

#include <memory>
#include <utility>

namespace qb {

frmHalted::frmHalted(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmHalted", QStringLiteral("Halted Shares"), "rtfHalted", 9.75, true,
                        QStringLiteral("Print"), QStringLiteral("Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmHalted::Queries(const ReportCriteria& criteria) {
    // The query's own holder: it outlives the window should the window go first.
    auto positions = std::make_shared<QList<HaltedPosition>>();
    positions_ = positions;
    return {HaltedQuery(Access::Of(session_), criteria.txtSymbol, positions)};
}

// The lines are composed here: which traders the administrator sees is
// known to this thread only.
void frmHalted::Finish(QString& text) {
    const std::shared_ptr<QList<HaltedPosition>> positions = std::exchange(positions_, nullptr);
    ComposeHalted(
        *positions, [this](const QString& trader) { return IsAllowedTrader(session_, trader); },
        text);
}

} // namespace qb
