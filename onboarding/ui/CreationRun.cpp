// The run behind "Create IDs": the checks and confirmations, then one
// operation takes every new id through its steps, each logged as it ends.
#include "qb/CreationOperations.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/LoginRules.h" // TraderPasswordRulesText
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

void Refuse(const QString& text) {
    MsgBox(text, vbCritical, QStringLiteral("Nothing to Create"));
}

// The source a copy step names: the chosen entry's text; nullopt when its
// check box is clear. `missing` is set when checked with none chosen.
std::optional<QString> CopySource(const QCheckBox* check, const TraderSourceCombo* combo,
                                  bool& missing) {
    missing = false;
    if (!check->isChecked())
        return std::nullopt;
    if (combo->listIndex() < 0) {
        missing = true;
        return std::nullopt;
    }
    return combo->itemText(combo->listIndex());
}

} // namespace

bool frmCreateUser::CheckChoices(CreationChoices& c) {
    if (lvNewUsers->topLevelItemCount() == 0) {
        Refuse(QStringLiteral("You need to specify at least one trader id"));
        return false;
    }
    // An id made by an earlier run (the trader list knows it since) is not made again.
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i) {
        const QString id = Trim(lvNewUsers->topLevelItem(i)->text(colTraderID));
        if (IsAllowedTrader(session_, id)) {
            Refuse(QStringLiteral("Trader id ") + id +
                   QStringLiteral(" already exists: remove it from the list before you create "
                                  "the others."));
            return false;
        }
    }
    const auto line = [](const QString& text) { return QStringLiteral("\t") + text + kCrLf; };
    QString summary =
        QStringLiteral("The following settings will be used to set up these accounts:") + kCrLf +
        kCrLf;
    const int office = cboOffice->currentIndex();
    if (office >= 0) {
        c.officeName = cboOffice->currentText();
        c.office = session_.aOffices.value(office);
        summary += line(QStringLiteral("All traders will be assinged to ") + c.officeName);
    }
    if (cboAccountTraders->listIndex() < 0) {
        Refuse(QStringLiteral("Please specify from which Trader Account you want to copy the "
                              "setting!"));
        return false;
    }
    c.accountSource = cboAccountTraders->itemText(cboAccountTraders->listIndex());
    summary += line(QStringLiteral("Account settings are being copied from ") + c.accountSource);

    struct Step {
        QCheckBox* check;
        TraderSourceCombo* combo;
        std::optional<QString>* source;
        const char* refusal;
        const char* summaryText;
    };
    const Step steps[] = {
        {chkCommRate, cboCommRateTrader, &c.commSource, "Comm Rate",
         "Comm rates are being copied from "},
        {chkAdminRebates, cboAdminRebateTrader, &c.rebateSource, "Admin Rebates",
         "Admin rebate rates are being copied from "},
        {chkAdminServers, cboAdminServerTrader, &c.serverSource, "Admin Server",
         "Admin server are being copied from "},
    };
    for (const Step& step : steps) {
        bool missing = false;
        *step.source = CopySource(step.check, step.combo, missing);
        if (missing) {
            Refuse(QStringLiteral("Please specify from which Trader Account you want to copy the "
                                  "setting of %1!")
                       .arg(QLatin1String(step.refusal)));
            return false;
        }
        if (*step.source)
            summary += line(QLatin1String(step.summaryText) + **step.source);
    }
    for (const auto& [description, index] : dictCategorySource.entries()) {
        if (index < 0) {
            Refuse(QStringLiteral("Please specify from which Account you want to copy the QB "
                                  "Setting of '") +
                   description + QStringLiteral("'!"));
            return false;
        }
        const QString source = lstTraders->model()->index(index, 0).data().toString();
        c.categories.append({description, dictCategoryID.Item(description), source});
        summary += line(description + QStringLiteral(" will be copied from ") + source);
    }

    c.password = Trim(txtPassword->text());
    if (c.password.isEmpty()) {
        Refuse(QStringLiteral("Please specify the password of the new trader ids"));
        return false;
    }
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i)
        if (!lvNewUsers->topLevelItem(i)->text(colPrimaryEmail).isEmpty() && !webConnected_) {
            Refuse(QStringLiteral("The web database is not connected; ids with a primary e-mail "
                                  "cannot be created"));
            return false;
        }

    summary += kCrLf + QStringLiteral("Is this correct?");
    if (MsgBox(summary, vbYesNo) != vbYes)
        return false;
    return MsgBox(QStringLiteral("Once created, trader ids cannot be deleted. Proceed?"),
                  vbYesNo) == vbYes;
}

void frmCreateUser::SetRunning(bool running) {
    running_ = running;
    for (QPushButton* button :
         {cmdCreateID, cmdAddUserID, cmdEdit, cmdDeleteUserID, cmdSetAll, Command2})
        button->setEnabled(!running);
}

void frmCreateUser::cmdCreateID_Click() {
    work_->afterTraderList(session_, {cmdCreateID}, [this] {
        if (running_)
            return;
        CreationChoices choices;
        if (CheckChoices(choices))
            StartRun(choices);
    });
}

void frmCreateUser::StartRun(const CreationChoices& choices) {
    QList<NewTraderId> ids;
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvNewUsers->topLevelItem(i);
        ids.append({row->text(colTraderID), row->text(colTraderName), row->text(colPrimaryEmail),
                    row->text(colAccount), row->text(colFuturesAccount),
                    row->text(colClassification), row->text(colFirm), row->text(colNyseVan)});
    }
    SetRunning(true);
    const auto log = async::Reporter<QString>(
        this, [this](const QString& text) { AppendToActivityLog(txtActivityLog, text); });
    work_->start(
        {},
        [access = Access::Of(session_), choices, ids, log] {
            return RunCreation(access, choices, ids, log);
        },
        [this](const Outcome<CreationRunEnd>& end) {
            if (end.isFailed()) {
                ShowDBError(end.failure());
                EndRunFailed(txtActivityLog);
                return SetRunning(false);
            }
            TakeRun(end.value());
        });
}

void frmCreateUser::TakeRun(const CreationRunEnd& end) {
    QPlainTextEdit* log = txtActivityLog;
    if (end.failed()) {
        const bool updateBox = end.updateFailure || end.passwordRefused;
        if (end.passwordRefused)
            MsgBox(TraderPasswordRulesText(), vbOKOnly, windowTitle());
        else if (end.updateFailure)
            ShowDBError(*end.updateFailure); // the one step that shows the error box
        if (updateBox)
            EndStep(log, false);
        if (end.keptAuditFailure)
            ShowDBError(*end.keptAuditFailure);
        if (updateBox)
            AppendToActivityLog(log, NotCreatedText(*end.failedId, end.kept) + kCrLf);
        EndRunFailed(log,
                     CreationRunFailedText(end.created, *end.failedId, end.kept, end.notTried));
        return SetRunning(false);
    }
    StartStep(log, QStringLiteral("Refreshing valid trader list..."));
    StartLoadingTraderList(session_);
    work_->afterTraderList(session_, {}, [this, log] {
        EndStep(log, true);
        EndRunCompleted(log);
        SetRunning(false);
    });
}

} // namespace qb
