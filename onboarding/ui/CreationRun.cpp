// The run behind "Create IDs": the checks and confirmations, then every new
// id through its steps, each logged and judged by itself.
#include "qb/Audit.h"
#include "qb/CreationCalls.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/SettingsCopy.h"
#include "qb/SharedLists.h"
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

} // namespace

bool frmCreateUser::CheckChoices(RunChoices& c) {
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
    QStringList created;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        KeptSteps kept;
        if (CreateOneId(ids[i], choices, kept)) {
            created << ids[i].id;
            continue;
        }
        QStringList notTried;
        for (qsizetype later = i + 1; later < ids.size(); ++later)
            notTried << ids[later].id;
        EndRunFailed(txtActivityLog, CreationRunFailedText(created, ids[i].id, kept, notTried));
        SetRunning(false);
        return;
    }
    StartStep(txtActivityLog, QStringLiteral("Refreshing valid trader list..."));
    LoadTraderList(session_);
    EndStep(txtActivityLog, true);
    EndRunCompleted(txtActivityLog);
    SetRunning(false);
}

bool frmCreateUser::CreateOneId(const NewId& n, const RunChoices& c, KeptSteps& kept) {
    QPlainTextEdit* log = txtActivityLog;
    bool created = false;
    try {
        Transaction transaction(session_.cnCurrent);
        QString audit;
        if (RunIdSteps(n, c, audit, kept)) {
            InsertAudit(session_, AuditTraderCreate, audit);
            transaction.commit();
            created = true;
        }
    } catch (const std::exception& error) {
        AppendToActivityLog(log, QStringLiteral("The creation of ") + n.id +
                                     QStringLiteral(" could not be recorded: ") +
                                     ErrorDescription(error) + kCrLf);
    }
    if (created) {
        AppendToActivityLog(log, QStringLiteral("Successfully created trader id ") + n.id + kCrLf);
        return true;
    }
    // What the other databases keep of the id is on record.
    const QString notCreated = NotCreatedText(n.id, kept);
    if (kept.any())
        WriteAudit(session_, AuditTraderCreate, notCreated + kCrLf);
    AppendToActivityLog(log, notCreated + kCrLf);
    return false;
}

bool frmCreateUser::RunIdSteps(const NewId& n, const RunChoices& c, QString& audit,
                               KeptSteps& kept) {
    QPlainTextEdit* log = txtActivityLog;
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
    if (!judged(CopyUser(session_.cnCurrent, c.accountSource, n.id)))
        return false;

    StartStep(log,
              QStringLiteral("Updating account information for  ") + n.id + QStringLiteral("..."));
    if (!n.email.isEmpty()) {
        StartStep(log, QStringLiteral("Set primary email to : ") + n.email + QStringLiteral("..."));
        if (!judged(SetPrimaryEmail(cnDBWeb, n.id, n.email)))
            return false;
        kept.email = n.email;
        item(QStringLiteral("Set primary email to ") + n.email);
    }
    if (!Trim(n.name).isEmpty())
        item(QStringLiteral("Set Name to ") + n.name);
    if (!Trim(n.account).isEmpty())
        item(QStringLiteral("Set SW Account # to ") + n.account);
    item(QStringLiteral("Set Office To ") + c.officeName);
    if (!Trim(n.nyseVan).isEmpty())
        item(QStringLiteral("Set NYSE Van # to ") + n.nyseVan);
    const CallOutcome update = UpdateTraderInfo(
        session_.cnCurrent,
        {n.id, c.password, Trim(n.name), Trim(n.account), Trim(n.firm), Trim(n.nyseVan)}, c.office);
    if (!update.done) {
        ShowCallError(update, session_.cnCurrent); // the one step that shows the error box
        EndStep(log, false);
        return false;
    }
    EndStep(log, true);

    StartStep(log, QStringLiteral("Updating consent table for ") + n.id + QStringLiteral("..."));
    if (!judged(RecordConsent(session_.cnHistoric, n.id)))
        return false;
    kept.consent = true;

    if (!n.futures.isEmpty()) {
        item(QStringLiteral("Set Futures Account # to ") + n.futures);
        StartStep(log, QStringLiteral("Updating futures information for  ") + n.id +
                           QStringLiteral("..."));
        if (!judged(CreateFuturesTrader(session_.cnCurrent, n.id, n.futures)))
            return false;
    }

    if (!n.classification.isEmpty()) {
        StartStep(log, QStringLiteral("Setting classification to ") + n.classification +
                           QStringLiteral("..."));
        if (!judged(SetTraderClassification(session_.cnCurrent, n.id, n.classification)))
            return false;
        item(QStringLiteral("Set classification to ") + n.classification);
    }

    if (c.commSource) {
        item(QStringLiteral("Copied comm rates from ") + *c.commSource);
        StartStep(log,
                  QStringLiteral("Setting up comm rates for  ") + n.id + QStringLiteral("..."));
        if (!judged(AdminCommissionDuplicate(session_.cnCurrent, n.id, *c.commSource)))
            return false;
    }
    if (c.rebateSource) {
        item(QStringLiteral("Copied admin rebates from ") + *c.rebateSource);
        StartStep(log,
                  QStringLiteral("Setting up admin rebates for  ") + n.id + QStringLiteral("..."));
        if (!judged(AdminRebateDuplicate(session_.cnCurrent, n.id, *c.rebateSource)))
            return false;
    }
    if (c.serverSource) {
        item(QStringLiteral("Copied servers from ") + *c.serverSource);
        StartStep(log, QStringLiteral("Setting up server IP settings for  ") + n.id +
                           QStringLiteral("..."));
        if (!judged(AdminServersDuplicate(session_.cnCurrent, n.id, *c.serverSource)))
            return false;
    }

    if (!c.categories.isEmpty()) {
        StartStep(log,
                  QStringLiteral("Setting up QB settings for ") + n.id + QStringLiteral("..."));
        for (const RunChoices::Category& category : c.categories) {
            const CallOutcome copied =
                CopyQBTargetKey(session_.cnCurrent, category.source, n.id, category.id);
            if (!copied.done) {
                EndStep(log, false);
                return false;
            }
        }
        EndStep(log, true);
    }
    return true;
}

} // namespace qb
