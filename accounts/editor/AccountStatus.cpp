// The account status label and the values other sections take from it.
#include "qb/EditorCalls.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/fraOverview.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QLabel>

namespace qb {

namespace {

// A null label is skipped, because a label looked up by name may not exist. Only the text colour
// changes, on a copy of the label's own palette, so its other colours stay as they were.
void paint(QLabel* label, const QString& caption, const QColor& colour) {
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(caption);
}

} // namespace

// Both labels are emptied before the read, so a status of the previous trader cannot stay on
// screen while the new one is fetched.
void frmUserMgmt::LoadUserStatus(const QString& sUser) {
    auto* source = control<QLabel>(QStringLiteral("lblSourceTraderId"));
    lblAccStatus->clear();
    if (source)
        source->clear();
    // Shared by the missing row and the failed read. The three values are cleared along with the
    // label, otherwise other sections would go on using those of the trader loaded before.
    const auto unavailable = [this] {
        msTraderAccount.clear();
        msSubCategory.clear();
        msSubAccount.clear();
        paint(lblAccStatus, QStringLiteral("Unavailable"), QColor(0, 0, 255));
    };
    try {
        const std::optional<AccountStatusRow> status = LoadAccountStatus(session_.cnBackup, sUser);
        if (!status) {
            unavailable();
            return;
        }
        msTraderAccount = status->traderAccount;
        msSubCategory = status->subCategory;
        msSubAccount = status->subAccount;
        // Only T and F are painted. With another value the labels stay empty from the clearing
        // above, while the three account values are already set.
        const QString state = status->closed;
        if (state == QLatin1String("T")) {
            paint(lblAccStatus, QStringLiteral("Closed"), QColor(255, 0, 0));
            paint(source, sUser, QColor(255, 0, 0));
        } else if (state == QLatin1String("F")) {
            paint(lblAccStatus, QStringLiteral("Active"), QColor(0, 128, 0));
            paint(source, sUser, QApplication::palette().color(QPalette::ButtonText));
        }
    } catch (const std::exception&) {
        // No message: the status simply is not known.
        unavailable();
    }
}

// False also when the overview section was not created, so a caller cannot tell that from a failed
// load.
bool frmUserMgmt::LoadUserOverview(const QString& sUser) {
    auto* overview = sectionOf<fraOverview>();
    return overview && overview->LoadUserOverview(sUser);
}

} // namespace qb
