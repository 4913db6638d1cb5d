/*
 * Takes a pasted list of trader ids and buying powers, previews it and writes it to the database
 * as one update. A paste or drop swaps the text box for a two-column list, but the text stays in
 * the hidden box and is parsed again from there on Update. Update sends nothing unless each line
 * it reads passes its checks and the limits check agrees. Only after a successful update is
 * iResult 1 with Data holding the lines; on the other ways out iResult is 2 and Data is empty.
 */
#include "qb/frmBeginningBalances.h"

#include "qb/BuyingPowerCalls.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/MassBPRules.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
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
    // The base class inserts first, so the text is already in the box when the callback reads it.
    void insertFromMimeData(const QMimeData* source) override {
        QPlainTextEdit::insertFromMimeData(source);
        if (pasted)
            pasted();
    }
};
} // namespace

frmBeginningBalances::frmBeginningBalances(Session& session, QWidget* owner)
    : QDialog(owner), session_(session) {
    setObjectName(QStringLiteral("frmBeginningBalances"));
    setWindowTitle(QStringLiteral("MASS Buying Power Update"));
    setModal(true);

    auto* box = new PasteBox(this);
    box->pasted = [this] { txtBeginningBalances_Change(); };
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
    // QDialog makes its push buttons auto-default, so without this Enter could press one of them,
    // even Update.
    cmdCancel->setAutoDefault(false);
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(txtBeginningBalances, 0, 0);
    // Both widgets share cell 0,0, so just one of them may be visible at a time.
    layout->addWidget(lvBeginningBalances, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdUpdate);
    layout->addLayout(buttons, 1, 0);
    resize(420, 360);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmBeginningBalances::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBeginningBalances::cmdCancel_Click);
    Form_Load();
}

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
    previewing_ = true;
    txtBeginningBalances->hide();
    const QStringList lines = massbp::SplitPasted(txtBeginningBalances->toPlainText());
    lvBeginningBalances->clear();
    // The last entry of the split is not read, here or in cmdUpdate_Click: three entries give two
    // rows. Nothing is checked yet, so a line that Update will refuse can still show.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const massbp::PastedLine line = massbp::ParseLine(lines[i]);
        lvBeginningBalances->addTopLevelItem(new QTreeWidgetItem({line.id, line.amount}));
    }
    lvBeginningBalances->show();
}

void frmBeginningBalances::cmdUpdate_Click() {
    const QStringList lines = massbp::SplitPasted(txtBeginningBalances->toPlainText());
    QList<QPair<QString, QString>> pairs;
    QSet<QString> seen;
    QString ids;
    QString amounts;
    if (lines.size() < 2) {
        MsgBox(QStringLiteral("Nothing was updated: there is no line of a trader id, a TAB and a "
                              "buying power."),
               vbExclamation);
        return;
    }
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const massbp::PastedLine line = massbp::ParseLine(lines[i]);
        if (!line.hasTab) {
            ShowDBError(RuntimeError(vbErrInvalidCall,
                                     QStringLiteral("Line ") + QString::number(n) +
                                         QStringLiteral(" holds no TAB between the trader id "
                                                        "and the buying power")));
            return;
        }
        // Upper case comes before the lookup and the duplicate test, so "abc" and "ABC" on two
        // lines count as the same trader.
        const QString id = line.id.toUpper();
        if (!TraderInList(session_, id)) {
            // Refuse empties the box and closes the dialog, while the ShowDBError branches return
            // with the dialog open and the text kept.
            Refuse(massbp::TraderNotFoundText(n, id));
            return;
        }
        if (!massbp::IsValidBalance(line.amount)) {
            Refuse(massbp::InvalidBalanceText(n, line.amount));
            return;
        }
        if (seen.contains(id)) {
            ShowDBError(VbRuntimeError(vbErrDuplicateKey));
            return;
        }
        seen.insert(id);
        // pairs is still empty at the first line, so neither list starts with a comma.
        if (!pairs.isEmpty()) {
            ids += QLatin1Char(',');
            amounts += QLatin1Char(',');
        }
        pairs.append({id, line.amount});
        ids += id;
        // The comma separates the amounts in the list, so those inside an amount must go: "1,500"
        // and "200" become "1500,200".
        amounts += QString(line.amount).remove(QLatin1Char(','));
    }
    // The sizes include the separating commas: at the 3000 of the message, 500 ids of five letters
    // take 2999 characters and fit, 501 take 3005 and do not.
    if (ids.size() > massbp::kMaxListLength || amounts.size() > massbp::kMaxListLength) {
        MsgBox(QStringLiteral(
                   "Too many lines for one update: the trader ids and the buying powers may "
                   "each take at most 3000 characters. Please update them in parts."),
               vbCritical, QStringLiteral("Error"));
        return;
    }
    // VerifyMassBP has already told the user why it returned false, so the dialog only closes.
    if (!VerifyMassBP(pairs)) {
        cmdCancel_Click();
        return;
    }
    try {
        UpdateBuyingPowers(session_.cnCurrent, ids, amounts);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        return;
    }
    MsgBox(QStringLiteral("Buying Power Updated!"));
    // Both are set before done(), which ends the dialog, so the caller finds them ready.
    Data = lines;
    iResult = 1;
    done(QDialog::Accepted);
}

// Joins the pairs as "ABC:1,500:DEF:200:", with the amounts still as pasted, and has them checked
// over the backup connection. A check that throws counts as not passed, so no update follows it.
bool frmBeginningBalances::VerifyMassBP(const QList<QPair<QString, QString>>& pairs) {
    QString text;
    for (const auto& [id, amount] : pairs)
        text += id + QLatin1Char(':') + amount + QLatin1Char(':');
    if (text.isEmpty())
        return true;
    try {
        const LimitsCheck check = CheckMaxBPThresholds(session_.cnBackup, text);
        if (check.passed)
            return true;
        MsgBox(check.reason, vbCritical, QStringLiteral("Update failed"));
        return false;
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnBackup);
        return false;
    }
}

void frmBeginningBalances::Refuse(const QString& text) {
    MsgBox(text, vbCritical, QStringLiteral("Error"));
    lvBeginningBalances->clear();
    txtBeginningBalances->clear();
    cmdCancel_Click();
}

void frmBeginningBalances::cmdCancel_Click() {
    Data.clear();
    iResult = 2;
    QDialog::done(QDialog::Rejected);
}

// Escape and the window's close button arrive here, so they leave the same cleared Data and
// iResult as Cancel.
void frmBeginningBalances::reject() {
    cmdCancel_Click();
}

} // namespace qb
