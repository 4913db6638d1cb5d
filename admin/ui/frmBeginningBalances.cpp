/*
 * Takes a pasted list of trader ids and amounts, shows it as a table and applies it as a buying
 * power update. A paste swaps the text box for the preview, but the text box keeps the text and is
 * what Update reads. Update passes through cmdUpdate_Click, CheckLines and TakeUpdate in turn: the
 * trader list first, then the check of the lines, then the background update and its result. The
 * caller finds the outcome in iResult, 1 for updated and 2 for cancelled, and the lines in Data,
 * which is filled after a successful update.
 */
#include "qb/frmBeginningBalances.h"

#include "qb/BuyingPowerCalls.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/MassBPRules.h"
#include "qb/PasteGuard.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

namespace qb {

namespace {
// Tells a paste (or a drop) apart from typing: only a paste shows the preview.
class PasteBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> pasted;

protected:
    // Qt sends both pastes and drops through here. The text goes in before the callback runs,
    // because the callback reads the whole box; an offer without text changes nothing and starts
    // no preview.
    void insertFromMimeData(const QMimeData* source) override {
        if (OffersNothing(source) || !source->hasText())
            return;
        QPlainTextEdit::insertFromMimeData(source);
        if (pasted)
            pasted();
    }
};
} // namespace

frmBeginningBalances::frmBeginningBalances(Session& session, QWidget* owner)
    : QDialog(owner), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmBeginningBalances"));
    setWindowTitle(QStringLiteral("MASS Buying Power Update"));
    setModal(true);

    auto* box = new PasteBox(this);
    box->pasted = [this] { txtBeginningBalances_Change(); };
    GuardPastes(box);
    txtBeginningBalances = box;
    txtBeginningBalances->setObjectName(QStringLiteral("txtBeginningBalances"));
    txtBeginningBalances->setLineWrapMode(QPlainTextEdit::NoWrap);
    lvBeginningBalances = new QTreeWidget(this);
    lvBeginningBalances->setObjectName(QStringLiteral("lvBeginningBalances"));
    lvBeginningBalances->setHeaderLabels(
        {QStringLiteral("Trader id"), QStringLiteral("Buying Power")});
    lvBeginningBalances->setRootIsDecorated(false);
    lvBeginningBalances->header()->setSectionResizeMode(QHeaderView::Stretch);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setAutoDefault(false);
    lblStep = new QLabel(this);
    lblStep->setObjectName(QStringLiteral("lblStep"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(txtBeginningBalances, 0, 0);
    // Shares the grid cell with the text box. One of the two is hidden at any time, so the preview
    // appears in the place where the text was pasted.
    layout->addWidget(lvBeginningBalances, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStep);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdUpdate);
    layout->addLayout(buttons, 1, 0);
    resize(420, 360);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmBeginningBalances::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBeginningBalances::cmdCancel_Click);
    Form_Load();
}

// Starts out as cancelled, so a dialog that ends without an update reports 2 and empty Data.
void frmBeginningBalances::Form_Load() {
    Data.clear();
    iResult = 2;
    lvBeginningBalances->hide();
    txtBeginningBalances->show();
}

void frmBeginningBalances::txtBeginningBalances_Change() {
    // Emptying the box after a refusal is no paste.
    if (previewing_ || txtBeginningBalances->document()->isEmpty())
        return;
    // Nothing here sets this back, so one dialog previews a single paste.
    previewing_ = true;
    txtBeginningBalances->hide();
    const QStringList lines = massbp::SplitPasted(txtBeginningBalances->toPlainText());
    lvBeginningBalances->clear();
    // Stops one short of the end, so the last piece gets no row: three pieces give two rows, and
    // one piece gives none.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const massbp::PastedLine line = massbp::ParseLine(lines[i]);
        lvBeginningBalances->addTopLevelItem(new QTreeWidgetItem({line.id, line.amount}));
    }
    lvBeginningBalances->show();
}

// CheckLines looks ids up in the trader list, so it is passed on to run after that list and not
// called directly.
void frmBeginningBalances::cmdUpdate_Click() {
    work_->afterTraderList(session_, {cmdUpdate, cmdCancel}, [this] { CheckLines(); });
}

void frmBeginningBalances::CheckLines() {
    // Splits the text again from the hidden box; the rows of the preview are for display and are
    // not read back.
    const QStringList lines = massbp::SplitPasted(txtBeginningBalances->toPlainText());
    const Outcome<massbp::PastedUpdate> read = massbp::ReadPastedUpdate(
        lines, [this](const QString& id) { return TraderInList(session_, id); });
    if (ShowIfNotDone(read)) {
        // A refusal of the pasted lines themselves empties both views and closes the dialog as
        // cancelled. After other refusals or failures it stays open with the text in place.
        if (read.isRefused() && read.refusal().field == massbp::PastedLines) {
            lvBeginningBalances->clear();
            txtBeginningBalances->clear();
            cmdCancel_Click();
        }
        return;
    }
    const QList<QPair<QString, QString>>& pairs = read.value().pairs;
    MassBuyingPower update;
    update.traderIds = read.value().traderIds;
    update.amounts = read.value().amounts;
    update.traderData = VerifyMassBPText(pairs);
    // Turns the step reported by the running update into the text beside the buttons; TakeUpdate's
    // caller clears it when the work ends.
    const auto step = async::Reporter<MassBuyingPowerStep>(this, [this](const auto& now) {
        lblStep->setText(now == MassBuyingPowerStep::CheckingLimits
                             ? QStringLiteral("Checking the firms' limits...")
                             : QStringLiteral("Updating the buying powers..."));
    });
    QStringList traders;
    for (const auto& pair : pairs)
        traders << pair.first;
    // The work captures copies of the access, the update and the reporter, and does not touch the
    // window. The lines travel with the result handler so that Data receives what was sent, not a
    // later reading of the box.
    work_->start(
        {cmdUpdate, cmdCancel},
        [access = Access::Of(session_), update, step] {
            return UpdateMassBuyingPower(access, update, step);
        },
        [this, lines](const Outcome<MassBuyingPowerEnd>& end) {
            lblStep->clear();
            TakeUpdate(lines, end);
        },
        QStringLiteral("A buying power update for ") +
            NamesInWords(traders, QStringLiteral("traders")));
}

// The order of the tests matters: a cancelled run is left without a message, a refusal closes the
// dialog, and failed parts are looked at after that. What gets past all three is a success.
void frmBeginningBalances::TakeUpdate(const QStringList& lines,
                                      const Outcome<MassBuyingPowerEnd>& end) {
    if (end.isCancelled())
        return; // stopped at Exit
    if (Show(end))
        return cmdCancel_Click(); // the limits refused
    if (!end.failedParts().empty()) {
        // A failed update leaves the dialog open; a failed check closes it.
        if (end.failedParts().has(MassBuyingPowerStep::CheckingLimits))
            cmdCancel_Click();
        return;
    }
    MsgBox(QStringLiteral("Buying Power Updated!"));
    // Set before done(), so a caller that resumes when the dialog closes finds both values ready.
    Data = lines;
    iResult = 1;
    done(QDialog::Accepted);
}

// Joins the pairs into one string with a colon after each value, the last one included: (T1, 100)
// and (T2, 250) give "T1:100:T2:250:". No pairs give an empty string.
QString frmBeginningBalances::VerifyMassBPText(const QList<QPair<QString, QString>>& pairs) {
    QString text;
    for (const auto& [id, amount] : pairs)
        text += id + QLatin1Char(':') + amount + QLatin1Char(':');
    return text;
}

// Ends through QDialog::done rather than reject(), because reject() is overridden below to call
// this method and the two would call each other without end.
void frmBeginningBalances::cmdCancel_Click() {
    Data.clear();
    iResult = 2;
    QDialog::done(QDialog::Rejected);
}

// Escape and the window's close button arrive here in Qt, so they leave the same result as Cancel.
// While the button is disabled they do nothing, and the dialog stays open.
void frmBeginningBalances::reject() {
    if (cmdCancel->isEnabled()) // held while an update runs
        cmdCancel_Click();
}

} // namespace qb
