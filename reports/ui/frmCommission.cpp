/*
 * Shows a text report that its buttons switch between commissions and ECN fees, and opens a second
 * window that lists rows from the same row query. The queries are built once, in the constructor.
 * A report button sets a flag and starts a load, and Queries turns that flag into the text to run.
 */
#include "qb/frmCommission.h"

#include "qb/DbCalls.h"
#include "qb/ReportTexts.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/WindowFinish.h"
#include "qb/frmCommissionECNCharges.h"

#include <QLayout>
#include <QResizeEvent>

namespace qb {

frmCommission::frmCommission(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmCommission", QStringLiteral("Commission"), "rtfCommission", 9, false,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent),
      queries_(CommissionQueries(session)) {
    cmdCommissions = AddButton("cmdCommissions", QStringLiteral("Commissions"));
    cmdECNFees = AddButton("cmdECNFees", QStringLiteral("ECN Fees"));
    cmdCommissions2 = AddButton("cmdCommissions2", QStringLiteral("Commissions2"));
    resize(SizeOnScreen(this, QSize(1280, 480)));
    connect(cmdCommissions, &QPushButton::clicked, this, [this] { RunReport(false); });
    connect(cmdECNFees, &QPushButton::clicked, this, [this] { RunReport(true); });
    connect(cmdCommissions2, &QPushButton::clicked, this, [this] { OpenCharges(); });
    RunReport(false);
}

void frmCommission::RunReport(bool ecnFees) {
    // A press during a load is dropped, so the flag keeps matching the report being read.
    if (IsLoading())
        return;
    ecnFees_ = ecnFees;
    LoadReport(false);
}

QList<TextReportWindow::TextQuery> frmCommission::Queries(const ReportCriteria&) {
    return {{Access::Of(session_).like(Db::Current), CommissionText(queries_, ecnFees_)}};
}

// The list runs this window's own row query, whichever way the window opened.
void frmCommission::OpenCharges() {
    CallShowingError([&] {
        // An open charges window is brought to the front as it stands, without reading its rows
        // again.
        if (charges_) {
            charges_->activateWindow();
            charges_->raise();
            return;
        }
        charges_ = new frmCommissionECNCharges(session_, queries_.mSQL, this);
        forms::Finish(session_, *charges_);
        charges_->show();
    });
}

// The box follows the window's width, except while the window is maximised.
void frmCommission::resizeEvent(QResizeEvent* event) {
    TextReportWindow::resizeEvent(event);
    if (windowState() & Qt::WindowMaximized) {
        // A maximum of QWIDGETSIZE_MAX means no limit is set yet; the test against 0 keeps the box
        // from shrinking to nothing when no normal width has been noted.
        if (box()->maximumWidth() == QWIDGETSIZE_MAX && normalBoxWidth_ > 0)
            box()->setMaximumWidth(normalBoxWidth_);
        return;
    }
    box()->setMaximumWidth(QWIDGETSIZE_MAX);
    const QMargins margins = layout()->contentsMargins();
    // A window 1000 wide with margins of 9 on both sides notes 982, the width the box keeps when
    // maximised.
    normalBoxWidth_ = event->size().width() - margins.left() - margins.right();
}

} // namespace qb
