// The account status label and the values other sections take from it.
#include "qb/Access.h"
#include "qb/EditorOperations.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <utility>

namespace qb {

namespace {

// A null label is skipped, so callers can pass the links label unchecked even when that section
// does not exist. The label's own palette is copied and only its text colour replaced, which keeps
// its other colours.
void paint(QLabel* label, const QString& caption, const QColor& colour) {
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(caption);
}

} // namespace

void frmUserMgmt::ClearUserStatus() {
    lblAccStatus->clear();
    if (auto* source = control<QLabel>(QStringLiteral("lblSourceTraderId")))
        source->clear();
}

// Hands out the flag and resets it in one step, so after LoadUser sets it only the first caller in
// that load gets true.
bool frmUserMgmt::TakeStatusAlong() {
    return std::exchange(statusAlong_, false);
}

void frmUserMgmt::ShowStatusReadAlong(const std::optional<AccountStatusRow>& status, bool known,
                                      const QString& sUser) {
    ShowUserStatus(status, known, sUser, control<QLabel>(QStringLiteral("lblSourceTraderId")));
}

// Blanks both labels before the read starts, so the previous trader's status is not on screen
// meanwhile. The continuation runs after a failed read as well as a good one, because LoadUser
// uses it to show the section. The source label is held by QPointer since it may be destroyed
// before the answer comes.
void frmUserMgmt::LoadUserStatus(const QString& sUser, std::function<void()> then,
                                 const QList<QWidget*>& hold) {
    auto* source = control<QLabel>(QStringLiteral("lblSourceTraderId"));
    ClearUserStatus();
    work_->startNamed(
        QStringLiteral("status"), hold,
        [access = Access::Of(session_), sUser] { return ReadAccountStatus(access, sUser); },
        [this, source = QPointer<QLabel>(source), sUser,
         then = std::move(then)](const Outcome<std::optional<AccountStatusRow>>& read) {
            // The value is taken only from a finished read; a failed one arrives as "not known"
            // and ends in the Unavailable branch.
            ShowUserStatus(read.isDone() ? read.value() : std::nullopt, read.isDone(), sUser,
                           source);
            if (then)
                then();
        });
}

void frmUserMgmt::ShowUserStatus(const std::optional<AccountStatusRow>& status, bool known,
                                 const QString& sUser, QLabel* source) {
    // A failure shows no message: the status simply is not known.
    if (!known || !status) {
        // The three values are emptied so that nothing from the trader loaded before remains for
        // other sections to use. The source label is not touched here.
        msTraderAccount.clear();
        msSubCategory.clear();
        msSubAccount.clear();
        paint(lblAccStatus, QStringLiteral("Unavailable"), QColor(0, 0, 255));
        return;
    }
    msTraderAccount = status->traderAccount;
    msSubCategory = status->subCategory;
    msSubAccount = status->subAccount;
    // Only "T" and "F" paint the labels. With any other value they keep what they had, which after
    // LoadUserStatus is blank, though the three account values above are already taken.
    const QString state = status->closed;
    if (state == QLatin1String("T")) {
        paint(lblAccStatus, QStringLiteral("Closed"), QColor(255, 0, 0));
        paint(source, sUser, QColor(255, 0, 0));
    } else if (state == QLatin1String("F")) {
        paint(lblAccStatus, QStringLiteral("Active"), QColor(0, 128, 0));
        // Clearing a label removes its text but not its colour, so an active trader needs the
        // normal colour set again after a closed one left it red.
        paint(source, sUser, QApplication::palette().color(QPalette::ButtonText));
    }
}

} // namespace qb
