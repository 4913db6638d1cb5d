// The run behind "Create IDs": the checks and confirmations, then every new
// id through its steps, each logged and judged by itself.
#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/SettingsCopy.h"
#include "qb/TraderSourceCombo.h"
#include "qb/VbRuntime.h"
#include "qb/frmCreateUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qb {

struct frmCreateUser::RunChoices {
    QString officeName;
    OfficeRecord office;
    QString password;
    QString accountSource;
    std::optional<QString> commSource;
    std::optional<QString> rebateSource;
    std::optional<QString> serverSource;
    struct Category {
        QString description;
        QString id;
        QString source;
    };
    QList<Category> categories;
};

struct frmCreateUser::NewId {
    QString id;
    QString name;
    QString email;
    QString account;
    QString futures;
    QString classification;
    QString firm;
    QString nyseVan;
};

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

ado::Command TraderCommand(const ado::Connection& cn, const QString& procedure,
                           const QString& returnName = QStringLiteral("@RETURN_VALUE")) {
    ado::Command cmd(cn);
    cmd.setCommandText(procedure);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(returnName, ado::adInteger, ado::adParamReturnValue);
    return cmd;
}

void Input(ado::Command& cmd, const char* name, ado::DataTypeEnum type, long size,
           const QString& value) {
    cmd.addParameter(QLatin1String(name), type, ado::adParamInput, size, value);
}

bool AtLeastZero(int32_t value) {
    return value >= 0;
}
bool OnlyOne(int32_t value) {
    return value == 1;
}

} // namespace

bool frmCreateUser::CheckChoices(RunChoices& c) {
    if (lvNewUsers->topLevelItemCount() == 0) {
        Refuse(QStringLiteral("You need to specify at least one trader id"));
        return false;
    }
    const auto line = [](const QString& text) { return QStringLiteral("\t") + text + kCrLf; };
    QString summary =
        QStringLiteral("The following settings will be used to set up these accounts:") + kCrLf +
        kCrLf;
    const int office = cboOffice->currentIndex();
    if (office >= 0) {
        c.officeName = cboOffice->currentText();
        c.office = aOffices.value(office);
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
        if (!lvNewUsers->topLevelItem(i)->text(colPrimaryEmail).isEmpty() && !cnDBWeb.isOpen()) {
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
    if (running_)
        return;
    RunChoices choices;
    if (!CheckChoices(choices))
        return;
    QList<NewId> ids;
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvNewUsers->topLevelItem(i);
        ids.append({row->text(colTraderID), row->text(colTraderName), row->text(colPrimaryEmail),
                    row->text(colAccount), row->text(colFuturesAccount),
                    row->text(colClassification), row->text(colFirm), row->text(colNyseVan)});
    }
    SetRunning(true);
    SetMousePointer(vbHourglass);
    bool completed = true;
    for (const NewId& id : ids)
        if (!CreateOneId(id, choices)) {
            completed = false;
            break;
        }
    if (completed) {
        StartStep(txtActivityLog, QStringLiteral("Refreshing valid trader list..."));
        LoadTraderList();
        EndStep(txtActivityLog, true);
        EndRunCompleted(txtActivityLog);
    } else {
        EndRunFailed(txtActivityLog);
    }
    SetRunning(false);
}

bool frmCreateUser::CreateOneId(const NewId& n, const RunChoices& c) {
    QPlainTextEdit* log = txtActivityLog;
    QString audit;
    const auto item = [&audit](const QString& text) { audit += text + kCrLf; };
    // Ends a step by its outcome; false ends the run.
    const auto judged = [log](const CallOutcome& outcome) {
        EndStep(log, outcome.done);
        return outcome.done;
    };

    item(QStringLiteral("Created trader id ") + n.id + QStringLiteral(" from trader id ") +
         c.accountSource);
    StartStep(log, QStringLiteral("Creating ") + n.id + QStringLiteral(" from ") + c.accountSource +
                       QStringLiteral("..."));
    if (!judged(JudgeCall(
            cnCurrent,
            [&] {
                ado::Command cmd = TraderCommand(cnCurrent, QStringLiteral("sp_copy_user"));
                Input(cmd, "@source_user", ado::adChar, 6, c.accountSource);
                Input(cmd, "@dest_user", ado::adChar, 6, n.id);
                return cmd;
            },
            AtLeastZero)))
        return false;

    StartStep(log,
              QStringLiteral("Updating account information for  ") + n.id + QStringLiteral("..."));
    if (!n.email.isEmpty()) {
        StartStep(log, QStringLiteral("Set primary email to : ") + n.email + QStringLiteral("..."));
        if (!judged(JudgeCall(
                cnDBWeb,
                [&] {
                    ado::Command cmd =
                        TraderCommand(cnDBWeb, QStringLiteral("usp_OfficeContactUpdate_V2"),
                                      QStringLiteral("RETURN_VALUE"));
                    Input(cmd, "@TraderID", ado::adVarChar, 15, n.id);
                    Input(cmd, "@PrimaryEmail", ado::adVarChar, 100, n.email);
                    return cmd;
                },
                OnlyOne, true, ado::adOptionUnspecified)))
            return false;
        item(QStringLiteral("Set primary email to ") + n.email);
    }
    if (!Trim(n.name).isEmpty())
        item(QStringLiteral("Set Name to ") + n.name);
    if (!Trim(n.account).isEmpty())
        item(QStringLiteral("Set SW Account # to ") + n.account);
    item(QStringLiteral("Set Office To ") + c.officeName);
    if (!Trim(n.nyseVan).isEmpty())
        item(QStringLiteral("Set NYSE Van # to ") + n.nyseVan);
    const CallOutcome update = JudgeCall(
        cnCurrent,
        [&] {
            ado::Command cmd = TraderCommand(cnCurrent, QStringLiteral("usp_UpdateTraderInfo_V4"));
            Input(cmd, "@TraderID", ado::adVarChar, 8, n.id);
            Input(cmd, "@Password", ado::adVarChar, 32, c.password);
            Input(cmd, "@Name", ado::adVarChar, 50, Trim(n.name));
            Input(cmd, "@traderAccount", ado::adVarChar, 20, Trim(n.account));
            Input(cmd, "@AccountCode", ado::adVarChar, 20, c.office.AccountCode);
            Input(cmd, "@BrSeq", ado::adChar, 4, c.office.BrSeq);
            Input(cmd, "@Firm", ado::adChar, 4, Trim(n.firm));
            Input(cmd, "@NYSE_Van", ado::adVarChar, 32, Trim(n.nyseVan));
            return cmd;
        },
        ZeroOrOne, false);
    if (!update.done) {
        ShowCallError(update, cnCurrent); // the one step that shows the error box
        EndStep(log, false);
        return false;
    }
    EndStep(log, true);

    StartStep(log, QStringLiteral("Updating consent table for ") + n.id + QStringLiteral("..."));
    if (!judged(JudgeCall(
            cnHistoric,
            [&] {
                ado::Command cmd =
                    TraderCommand(cnHistoric, QStringLiteral("usp_Zarnix_ConsentNewTrader"));
                Input(cmd, "@TraderID", ado::adVarChar, 15, n.id);
                return cmd;
            },
            ZeroOrOne)))
        return false;

    if (!n.futures.isEmpty()) {
        item(QStringLiteral("Set Futures Account # to ") + n.futures);
        StartStep(log, QStringLiteral("Updating futures information for  ") + n.id +
                           QStringLiteral("..."));
        if (!judged(JudgeCall(
                cnCurrent,
                [&] {
                    ado::Command cmd =
                        TraderCommand(cnCurrent, QStringLiteral("usp_CreateFuturesTrader"));
                    Input(cmd, "@TraderID", ado::adVarChar, 8, n.id);
                    Input(cmd, "@FutAccount", ado::adVarChar, 10, n.futures);
                    return cmd;
                },
                ZeroOrOne)))
            return false;
    }

    if (!n.classification.isEmpty()) {
        StartStep(log, QStringLiteral("Setting classification to ") + n.classification +
                           QStringLiteral("..."));
        if (!judged(JudgeCall(
                cnCurrent,
                [&] {
                    ado::Command cmd =
                        TraderCommand(cnCurrent, QStringLiteral("UAD_InsertTraderMarketClass"),
                                      QStringLiteral("RETURN_VALUE"));
                    Input(cmd, "TraderID", ado::adVarChar, 8, n.id);
                    Input(cmd, "ClassType", ado::adVarChar, 16, n.classification);
                    return cmd;
                },
                OnlyZero, true, ado::adOptionUnspecified)))
            return false;
        item(QStringLiteral("Set classification to ") + n.classification);
    }

    if (c.commSource) {
        item(QStringLiteral("Copied comm rates from ") + *c.commSource);
        StartStep(log,
                  QStringLiteral("Setting up comm rates for  ") + n.id + QStringLiteral("..."));
        if (!judged(AdminCommissionDuplicate(n.id, *c.commSource)))
            return false;
    }
    if (c.rebateSource) {
        item(QStringLiteral("Copied admin rebates from ") + *c.rebateSource);
        StartStep(log,
                  QStringLiteral("Setting up admin rebates for  ") + n.id + QStringLiteral("..."));
        if (!judged(AdminRebateDuplicate(n.id, *c.rebateSource)))
            return false;
    }
    if (c.serverSource) {
        item(QStringLiteral("Copied servers from ") + *c.serverSource);
        StartStep(log, QStringLiteral("Setting up server IP settings for  ") + n.id +
                           QStringLiteral("..."));
        if (!judged(JudgeCall(
                cnCurrent,
                [&] {
                    ado::Command cmd =
                        TraderCommand(cnCurrent, QStringLiteral("usp_AdminServersDuplicate"));
                    Input(cmd, "@DestTrader", ado::adVarChar, 8, n.id);
                    Input(cmd, "@SourceTrader", ado::adVarChar, 8, *c.serverSource);
                    return cmd;
                },
                ZeroOrOne, false)))
            return false;
    }

    if (!c.categories.isEmpty()) {
        StartStep(log,
                  QStringLiteral("Setting up QB settings for ") + n.id + QStringLiteral("..."));
        for (const RunChoices::Category& category : c.categories) {
            const CallOutcome copied = CopyQBTargetKey(category.source, n.id, category.id);
            if (!copied.done) {
                EndStep(log, false);
                return false;
            }
        }
        EndStep(log, true);
    }

    WriteAudit(AuditTraderCreate, audit);
    AppendToActivityLog(log, QStringLiteral("Successfully created trader id ") + n.id + kCrLf);
    return true;
}

} // namespace qb
