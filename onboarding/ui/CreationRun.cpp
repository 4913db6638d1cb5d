// The run behind "Create IDs": the form's checks and the confirmations, then
// one operation takes every new id through its steps, each logged as it ends.
#include "qb/CreationOperations.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/LoginRules.h" // TraderPasswordRulesText
#include "qb/ServiceBoxes.h"
#include "qb/Session.h"
#include "qb/SettingsCopy.h"
#include "qb/SharedLists.h"
#include "qb/TraderSourceCombo.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmCreateUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qb {

namespace {

// The chosen entry of a source box; nullopt when none is chosen.
std::optional<QString> ChosenSource(const TraderSourceCombo* combo) {
    if (combo->listIndex() < 0)
        return std::nullopt;
    return combo->itemText(combo->listIndex());
}

// An unchecked box yields a default CopyStep, so an entry still chosen beside it is dropped. A
// checked box without an entry yields checked with no source, which keeps "not wanted" apart from
// "wanted but not chosen" for CheckCreation.
CreationForm::CopyStep CopyStepOf(const QCheckBox* check, const TraderSourceCombo* combo) {
    if (!check->isChecked())
        return {};
    return {true, ChosenSource(combo)};
}

} // namespace

// Takes a snapshot of the widgets as plain values, so that the checks, the confirmed summary and
// the run all work from the same input and the run needs no widget.
CreationForm frmCreateUser::Form() const {
    CreationForm form;
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvNewUsers->topLevelItem(i);
        // The columns must follow the field order of NewTraderId: every field is a QString, so two
        // swapped columns would still compile and put, say, the firm in the account.
        form.ids.append({row->text(colTraderID), row->text(colTraderName),
                         row->text(colPrimaryEmail), row->text(colAccount),
                         row->text(colFuturesAccount), row->text(colClassification),
                         row->text(colFirm), row->text(colNyseVan)});
    }
    form.traders = session_.traders;
    // With no office chosen the index is -1 and form.office stays empty. Otherwise the box's row
    // is used directly as the index into aOffices, so the two must keep the same order.
    if (const int office = cboOffice->currentIndex(); office >= 0) {
        form.officeName = cboOffice->currentText();
        form.office = session_.aOffices.value(office);
    }
    form.accountSource = ChosenSource(cboAccountTraders);
    form.comm = CopyStepOf(chkCommRate, cboCommRateTrader);
    form.rebate = CopyStepOf(chkAdminRebates, cboAdminRebateTrader);
    form.server = CopyStepOf(chkAdminServers, cboAdminServerTrader);
    // Each entry pairs a category's description with a row of lstTraders. A negative row means no
    // source was chosen, while 0 is the first trader; the row is turned into its text here, so
    // later code doesn't depend on list positions.
    for (const auto& [description, index] : dictCategorySource.entries()) {
        std::optional<QString> source;
        if (index >= 0)
            source = lstTraders->model()->index(index, 0).data().toString();
        form.categories.append({description, dictCategoryID.Item(description), source});
    }
    form.password = txtPassword->text();
    form.webConnected = webConnected_;
    return form;
}

void frmCreateUser::FocusField(CreationField field) {
    // A source box checks its text as it loses the focus: the focus goes
    // only to the id list or the password.
    switch (field) {
    case CreationField::NewUsers:
        lvNewUsers->setFocus();
        break;
    case CreationField::Password:
        txtPassword->setFocus();
        break;
    default:
        break;
    }
}

// The flag and the buttons change together. Each way a run can end has to come back here with
// false, or the buttons stay disabled and cmdCreateID_Click keeps returning early.
void frmCreateUser::SetRunning(bool running) {
    running_ = running;
    for (QPushButton* button :
         {cmdCreateID, cmdAddUserID, cmdEdit, cmdDeleteUserID, cmdSetAll, Command2})
        button->setEnabled(!running);
}

void frmCreateUser::cmdCreateID_Click() {
    work_->afterTraderList(session_, {cmdCreateID}, [this] {
        // Tested inside the callback, so it sees the state at the time the callback runs and not
        // at the click.
        if (running_)
            return;
        CreationForm form = Form();
        const Outcome<CreationChoices> checked = CheckCreation(form);
        if (ShowIfNotDone(checked))
            return FocusField(checked.refusal().field);
        // The second question is asked only after a yes to the first. Any other answer leaves
        // before SetRunning, so there is nothing to restore.
        if (MsgBox(checked.value().summary, vbYesNo) != vbYes ||
            MsgBox(QStringLiteral("Once created, trader ids cannot be deleted. Proceed?"),
                   vbYesNo) != vbYes)
            return;
        StartRun(std::move(form));
    });
}

void frmCreateUser::StartRun(CreationForm form) {
    SetRunning(true);
    const auto log = async::Reporter<QString>(
        this, [this](const QString& text) { AppendToActivityLog(txtActivityLog, text); });
    // The work captures the access, the form and the reporter by value and not the window; its
    // texts reach the activity log through the reporter.
    work_->start(
        {},
        [access = Access::Of(session_), form = std::move(form), log] {
            return RunCreation(access, form, log);
        },
        [this](const Outcome<CreationRunEnd>& end) {
            // A refusal only shows its box, while a failure also closes the log as failed. A run
            // that stopped at one id still counts as done, so failedId has to be checked
            // separately before the run is taken as completed.
            if (!end.isDone()) {
                Show(end);
                if (end.isFailed())
                    EndRunFailed(txtActivityLog);
                return SetRunning(false);
            }
            if (end.value().failed())
                return TakeFailedRun(end);
            TakeCompletedRun();
        });
}

void frmCreateUser::TakeFailedRun(const Outcome<CreationRunEnd>& run) {
    QPlainTextEdit* log = txtActivityLog;
    const CreationRunEnd& end = run.value();
    // The account update is the one step that shows a box (its error, or the
    // password rules in its place) before its "FAILED"; the record of what
    // the other databases keep comes after.
    bool updateBox = end.passwordRefused;
    // The order of this list is the order the user sees. If "A" was created and the password is
    // refused for "B", the rules box comes first, then "FAILED" and the text on B in the log, then
    // the closing box naming A as created and B as failed. When another step failed, updateBox
    // stays false and neither "FAILED" nor that text is added here.
    Show(run, {[&] {
                   if (end.passwordRefused)
                       MsgBox(TraderPasswordRulesText(), vbOKOnly, windowTitle());
               },
               ShownIn(CreationPart::AccountUpdate,
                       [&updateBox](const DbFailure& failure) {
                           ShowDBError(failure);
                           updateBox = true;
                       }),
               [&] {
                   if (updateBox)
                       EndStep(log, false);
               },
               CreationPart::KeptAudit,
               [&] {
                   if (updateBox)
                       AppendToActivityLog(log, NotCreatedText(*end.failedId, end.kept) + kCrLf);
                   EndRunFailed(log, CreationRunFailedText(end.created, *end.failedId, end.kept,
                                                           end.notTried));
               }});
    SetRunning(false);
}

// The buttons stay disabled through the reload and the closing box, since SetRunning(false) comes
// last. The load is started before afterTraderList is called, so that the wait covers it.
void frmCreateUser::TakeCompletedRun() {
    QPlainTextEdit* log = txtActivityLog;
    StartStep(log, QStringLiteral("Refreshing valid trader list..."));
    StartLoadingTraderList(session_, &ShowListReports);
    work_->afterTraderList(session_, {}, [this, log] {
        EndStep(log, true);
        EndRunCompleted(log);
        SetRunning(false);
    });
}

} // namespace qb
