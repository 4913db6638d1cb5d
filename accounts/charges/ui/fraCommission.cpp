/*
 * Fills a form with one trader's commission record, tracks which fields the user edits and hands
 * them to the database when the editor runs the registered saver. Loads, saves and copies go
 * through a start call and finish in a callback, so what the database call needs is captured
 * beforehand. Key presses, list choices and discount edits set marks, and the save reads those
 * marks field by field. The editor's blLoading and blCommissionExists are shared state: the first
 * keeps list choices from marking, the second tells the save whether a record exists.
 */
#include "qb/fraCommission.h"

#include "qb/ChargeOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/MainWindowLoad.h"
#include "qb/Marks.h"
#include "qb/NumberEntry.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qb {

namespace {

// Control characters as a key press delivers them, 8 for Backspace and 3 for Ctrl+C; KeyPress
// compares typed characters with them.
const QChar kBackspace(char16_t(8));
const QChar kCtrlC(char16_t(3));

} // namespace

fraCommission::fraCommission(frmUserMgmt& editor) : EditorSection(editor, 2) {
    BuildLayout();
    // Capitals are typed by their own filter; installed first, it runs after
    // this section's, which marks the key.
    TypeInCapitals(txtAccount);
    TypeInCapitals(txtOfficeCode);
    TakeOnly(txtSchedule, QStringLiteral("0123456789"));
    for (QLineEdit* box : {txtFlat, txtMinEquity, txtMinOption, txtDiscount})
        TakeOnly(box, QStringLiteral("0123456789."));
    TakeNumbers(txtFlat, {.name = QStringLiteral("Flat Commission"), .decimals = -1});
    TakeNumbers(txtMinEquity, {.name = QStringLiteral("Min Equity Comm"), .decimals = -1});
    TakeNumbers(txtMinOption, {.name = QStringLiteral("Min Option Comm"), .decimals = -1});
    // A pasted discount marks once it is in (a refused one does not).
    connect(txtDiscount, &QLineEdit::textEdited, this, [this] { markEdited(txtDiscount); });
    // Qt runs the filter installed last first, so this loop has to stay below the TypeInCapitals
    // calls. The reason, funding account and old rep boxes are left out, so keys typed there set
    // no mark through this filter.
    for (QLineEdit* box : {txtAccount, txtSchedule, txtFlat, txtMinEquity, txtMinOption,
                           txtDiscount, txtFdid, txtOfficeCode})
        box->installEventFilter(this);
    for (QComboBox* list : {cboClearFirm, cmbCommType})
        connect(list, &QComboBox::activated, this, [this, list] {
            // While the section fills its lists blLoading is set, and a choice reported then must
            // not count as the user's edit.
            if (!this->editor().blLoading)
                markEdited(list);
        });
    connect(cmdCommission_CopyTo, &QPushButton::clicked, this, [this] { CopyTo(); });
    editor.RegisterSaver(QStringLiteral("fraCommission"),
                         [this](const SaveStep& step) { SaveCommissions(step); });
}

void fraCommission::BuildLayout() {
    // Creates a named box; a maxLength of 0, the default, leaves its length unlimited here.
    auto line = [this](const char* name, int maxLength = 0) {
        auto* box = named<QLineEdit>(name);
        if (maxLength > 0)
            HoldAtMost(box, maxLength);
        return box;
    };
    txtAccount = line("txtAccount", 8);
    cboClearFirm = named<QComboBox>("cboClearFirm");
    txtSchedule = line("txtSchedule", 2);
    cmbCommType = named<QComboBox>("cmbCommType");
    txtFlat = line("txtFlat", 8);
    txtMinEquity = line("txtMinEquity");
    txtMinOption = line("txtMinOption");
    txtDiscount = line("txtDiscount", 1);
    dtpDiscount = named<QDateEdit>("dtpDiscount");
    dtpDiscount->setCalendarPopup(true);
    txtReason = line("txtReason");
    txtFdid = line("txtFdid");
    txtFundingAccount = line("txtFundingAccount", 9);
    txtOfficeCode = line("txtOfficeCode", 3);
    txtOldRep = line("txtOldRep");
    cmdCommission_CopyTo = named<QPushButton>("cmdCommission_CopyTo");
    cmdCommission_CopyTo->setText(QStringLiteral("Copy to ..."));
    // In a dialog an auto-default button can be pressed by Enter; turning this off keeps Enter in
    // a field from starting a copy.
    cmdCommission_CopyTo->setAutoDefault(false);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Account:"), txtAccount);
    form->addRow(QStringLiteral("Clearing Firm:"), cboClearFirm);
    form->addRow(QStringLiteral("Commission Schedule:"), txtSchedule);
    form->addRow(QStringLiteral("Commission Type:"), cmbCommType);
    form->addRow(QStringLiteral("Flat Commission:"), txtFlat);
    form->addRow(QStringLiteral("Min Equity Comm:"), txtMinEquity);
    form->addRow(QStringLiteral("Min Option Comm:"), txtMinOption);
    form->addRow(QStringLiteral("Discount:"), txtDiscount);
    form->addRow(QStringLiteral("Ends"), dtpDiscount);
    form->addRow(QStringLiteral("Reason"), txtReason);
    form->addRow(QStringLiteral("FDID:"), txtFdid);
    form->addRow(QStringLiteral("Funding Account:"), txtFundingAccount);
    form->addRow(QStringLiteral("Office Code: "), txtOfficeCode);
    form->addRow(QStringLiteral("Old Rep:"), txtOldRep);
    form->addRow(cmdCommission_CopyTo);
}

void fraCommission::RunLoaders() {
    LoadCommissions(editor().msUser);
}

// ---------------------------------------------------------------- loading

void fraCommission::LoadCommTypes() {
    editor().blLoading = true;
    cmbCommType->clear();
    editor().blLoading = false;
    // If the types were already read ahead they are shown at once and no query is started;
    // otherwise the same TakeCommTypes runs when the read finishes.
    if (const auto ahead = TakeReadAhead<QStringList>(session(), charges::kCommTypesReadAhead)) {
        TakeCommTypes(*ahead);
        return;
    }
    // The window's load goes on meanwhile, as it does after its other lists.
    work().startNamed(
        QStringLiteral("commission types"), {cmbCommType},
        [access = access()] { return charges::ReadCommTypes(access); },
        [this](const Outcome<QStringList>& types) { TakeCommTypes(types); });
}

void fraCommission::TakeCommTypes(const Outcome<QStringList>& types) {
    editor().blLoading = true;
    // After a failed read the list stays empty, which is why the first entry is selected only when
    // the count is above 0.
    if (!ShowIfNotDone(types))
        cmbCommType->addItems(types.value());
    if (cmbCommType->count() > 0)
        cmbCommType->setCurrentIndex(0);
    editor().blLoading = false;
}

// Empties the fields first and fills them in the callback, so the previous trader's account,
// schedule, flat commission and discount are not on screen while the read runs.
void fraCommission::LoadCommissions(const QString& traderId) {
    frmUserMgmt& ed = editor();
    ed.blLoading = true;
    // Stays false until ShowCommissions has a row, so a trader without a record is saved with
    // recordExists false.
    ed.blCommissionExists = false;
    for (QLineEdit* box : {txtAccount, txtSchedule, txtFlat, txtDiscount})
        box->clear();
    cmbCommType->setCurrentIndex(-1);
    cboClearFirm->setCurrentIndex(-1);
    ed.blLoading = false;
    txtOfficeCode->clear();
    txtFundingAccount->clear();
    cmdCommission_CopyTo->setEnabled(false);
    // The read works on its own trimmed copy of the trader id and touches no widget; the form is
    // filled only in the callback.
    startLoad([access = access(),
               trader = Trim(traderId)] { return charges::ReadCommissions(access, trader); },
              [this](const Outcome<std::optional<charges::CommissionRow>>& row) {
                  // The order matters: the outcome's value is looked at only when the read did not
                  // fail, and the row is dereferenced only when one was found.
                  const bool loaded =
                      !ShowIfNotDone(row) && row.value() && ShowCommissions(*row.value());
                  // Both conditions are needed: a record on screen to copy from, and the user's
                  // right to the button.
                  cmdCommission_CopyTo->setEnabled(
                      loaded && isAllowed(QStringLiteral("cmdCommission_CopyTo")));
              });
}

// Puts the row into the form and returns true, which lets LoadCommissions use it as the last term
// of its condition. Setting text from code does not emit textEdited, so filling the discount box
// does not mark it.
bool fraCommission::ShowCommissions(const charges::CommissionRow& row) {
    frmUserMgmt& ed = editor();
    ed.blCommissionExists = true;
    txtAccount->setText(row.account);
    txtSchedule->setText(row.schedule);
    txtFlat->setText(row.flat);
    txtFdid->setText(row.fdid);
    txtFundingAccount->setText(row.fundingAccount);
    ed.blLoading = true;
    // A type the list lacks leaves the list unselected.
    cmbCommType->setCurrentIndex(
        cmbCommType->findText(row.type, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // The row holds a clearing code while the list shows firm names, so the dictionary translates.
    // With an unknown code the list keeps the empty selection LoadCommissions gave it; a name the
    // list lacks gives index -1, which also selects nothing.
    if (session().dictClearingCodeFirm.Exists(row.clearingCode))
        cboClearFirm->setCurrentIndex(
            cboClearFirm->findText(session().dictClearingCodeFirm.Item(row.clearingCode)));
    ed.blLoading = false;
    // A row without a discount shows an empty box, and one without an end date shows today, since
    // a date edit always holds some date.
    txtDiscount->setText(row.discount.value_or(QString()));
    dtpDiscount->setDate(row.discountEnds.value_or(QDate::currentDate()));
    txtOfficeCode->setText(row.oldBranch);
    txtOldRep->setText(row.oldRep);
    // Missing minimums are shown as 1, for equity and option alike.
    txtMinEquity->setText(row.minEquity.value_or(QStringLiteral("1")));
    txtMinOption->setText(row.minOption.value_or(QStringLiteral("1")));
    return true;
}

// ---------------------------------------------------------------- keys

bool fraCommission::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || event->type() != QEvent::KeyPress)
        return EditorSection::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsWindowKey(box, key))
        return false; // no edit: the window's Escape and Enter mark nothing
    // An access key that carries text is swallowed so that its letter does not land in the box;
    // one without text passes on. Neither marks the field.
    if (IsAccessKey(key))
        return !key->text().isEmpty();
    const QChar typed = TypedCharacter(key);
    if (typed.isNull())
        return false;
    return KeyPress(box, typed);
}

// True when the key is done with (handled here). The characters each box
// takes, typed or pasted, are the boxes' own rules; a key marks even when
// they drop it, except in the discount.
bool fraCommission::KeyPress(QLineEdit* box, QChar typed) {
    // Ctrl+C in the account box copies the whole account, whatever is selected, and returns true
    // so that the box's own copy does not replace it. It sets no mark.
    if (box == txtAccount && typed == kCtrlC) {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(box->text());
        return true;
    }
    if (box != txtDiscount || (typed >= u'0' && typed <= u'9') || typed == u'.' ||
        typed == kBackspace)
        markEdited(box);
    return false;
}

// ---------------------------------------------------------------- saving

void fraCommission::SaveCommissions(const SaveStep& step) {
    // With the Training firm nothing is written, even if fields are marked, and the save goes on
    // to the next step.
    if (cboClearFirm->currentText() == QLatin1String("Training"))
        return step.goOn();
    if (!marks::IsMarked(this))
        return step.goOn();
    // Kept by value so that the callback reloads the status of the trader this save was started
    // for, even if the editor's msUser has changed by then.
    const QString user = editor().msUser;
    // Edits() is evaluated while the lambda is built, so the save works on a snapshot of the form
    // and later typing does not alter it.
    start(
        {this},
        [access = access(), edits = Edits()] { return charges::SaveCommissions(access, edits); },
        [this, step, user](const Outcome<charges::CommissionSaveRun>& run) {
            if (ShowIfNotDone(run))
                return step.stop();
            TakeCommissionSave(run, user) ? step.goOn() : step.stop();
        });
}

charges::CommissionEdits fraCommission::Edits() const {
    // Pairs a field's text with its mark, so the save receives unedited values too and can tell
    // them from edited ones.
    auto field = [](const QString& text, const QObject* control) {
        return charges::CommissionField{text, marks::IsMarked(control)};
    };
    charges::CommissionEdits edits;
    edits.trader = editor().msUser;
    edits.recordExists = editor().blCommissionExists;
    edits.account = field(txtAccount->text(), txtAccount);
    const QString firm =
        cboClearFirm->currentIndex() >= 0 ? cboClearFirm->currentText() : QString();
    edits.clearingFirm = field(firm, cboClearFirm);
    // The clearing code is filled in only for a firm the dictionary knows; otherwise it keeps its
    // default value.
    if (!firm.isEmpty() && session().dictClearingFirmCode.Exists(firm))
        edits.clearingCode = session().dictClearingFirmCode.Item(firm);
    edits.schedule = field(txtSchedule->text(), txtSchedule);
    edits.type = field(cmbCommType->currentText(), cmbCommType);
    edits.flat = field(txtFlat->text(), txtFlat);
    edits.minEquity = field(txtMinEquity->text(), txtMinEquity);
    edits.minOption = field(txtMinOption->text(), txtMinOption);
    edits.discount = field(txtDiscount->text(), txtDiscount);
    // The end date and the reason travel without a mark of their own, unlike the fields around
    // them.
    edits.discountEnds = dtpDiscount->date();
    edits.reason = txtReason->text();
    edits.fdid = field(txtFdid->text(), txtFdid);
    return edits;
}

// Expects an outcome that ShowIfNotDone let through, since it reads the value at once. Written
// parts are settled before refusals and failures are looked at: if the commission write succeeded
// and the discount was refused, the seven commission tags are reset, txtDiscount keeps its tag,
// and false stops the save.
bool fraCommission::TakeCommissionSave(const Outcome<charges::CommissionSaveRun>& outcome,
                                       const QString& user) {
    using charges::CommissionWrite;
    const charges::CommissionSaveRun& run = outcome.value();
    if (run.written.contains(CommissionWrite::Commissions)) {
        // The record exists now: later edits are saved field by field.
        editor().blCommissionExists = true;
        for (QObject* control :
             std::initializer_list<QObject*>{txtAccount, cboClearFirm, txtSchedule, cmbCommType,
                                             txtFlat, txtMinEquity, txtMinOption})
            marks::SetTag(control, QStringLiteral("0"));
        editor().LoadUserStatus(user); // the account status follows the account written
    }
    if (run.written.contains(CommissionWrite::Discount))
        marks::SetTag(txtDiscount, QStringLiteral("0"));
    // A refusal is shown alone; failed parts are reported only when nothing was refused. Both
    // return before ClearSavedMarks, so marks of unwritten fields survive for another try.
    if (run.refused) {
        ShowRefusal(*run.refused);
        return false;
    }
    if (!outcome.failedParts().empty()) {
        ShowFailures(outcome.failedParts());
        return false;
    }
    // Saved: a later Update does not write and audit the same edits again.
    editor().ClearSavedMarks(this);
    return true;
}

// ---------------------------------------------------------------- copying

void fraCommission::CopyTo() {
    QString targets;
    // The picker's results are read before the unique_ptr destroys it at the end of the lambda.
    // Targets are taken only when iResult is 1, so any other way of closing leaves them empty and
    // ends the copy below.
    const bool picked = CallShowingError([&] {
        std::unique_ptr<QWidget> pick =
            forms::Create(session(), QStringLiteral("frmAvailableUserList"));
        forms::ShowModal(*pick, &editor());
        if (forms::Property(*pick, "iResult").toInt() == 1)
            targets = forms::Property(*pick, "Value").toString();
    });
    if (!picked)
        return;
    if (targets.isEmpty())
        return;
    const QString tab = QStringLiteral("\t");
    // Taken from the form, not from the stored record, so unsaved edits are copied as well. The
    // same three strings are shown in the question and passed to the copy.
    const QString schedule = txtSchedule->text();
    const QString type = cmbCommType->currentText();
    const QString flat = txtFlat->text();
    const QString question =
        QStringLiteral("Are you sure you want to copy Commission values to selected user(s)?") +
        kCrLf + tab + QStringLiteral("schedule") + tab + QStringLiteral("=") + tab + schedule +
        kCrLf + tab + QStringLiteral("type") + tab + QStringLiteral("=") + tab + type + kCrLf +
        tab + QStringLiteral("flat") + tab + QStringLiteral("=") + tab + flat + kCrLf +
        QStringLiteral("To:") + kCrLf + targets;
    if (MsgBox(question, vbYesNo + vbInformation, QStringLiteral("Copy Commission")) != vbYes)
        return;
    start(
        {cmdCommission_CopyTo},
        [access = access(), targets, schedule, type, flat] {
            return charges::CopyCommissionSettings(access, targets, schedule, type, flat);
        },
        [this, targets](const Outcome<bool>& copied) {
            if (ShowIfNotDone(copied))
                return;
            // A copy that ran but returned false shows no success message.
            if (copied.value())
                MsgBox(QStringLiteral("Commission Copied from: ") + editor().msUser + kCrLf +
                       QStringLiteral("to: ") + targets + kCrLf + QStringLiteral("Successfully!"));
        });
}

} // namespace qb
