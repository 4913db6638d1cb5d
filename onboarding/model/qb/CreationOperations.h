#pragma once
// Trader creation's work as operations: the window's load, the creation run
// over every new id and the new user wizard's users and creation. Each run
// tells its activity log as it goes (a reporter the window gives) and ends
// with what became of every id; no widget and no box inside.
#include "qb/Access.h"
#include "qb/CreationCalls.h"
#include "qb/Outcome.h"
#include "qb/Session.h" // OfficeRecord

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qb {

// The creation window's load: the settings categories, and whether the web
// database opens (the e-mail step needs it).
struct CreationWindowLoad {
    QList<QBCategory> categories;
    std::optional<DbFailure> categoriesFailure; // the window does not open
    std::optional<RuntimeError> webFailure;     // told, and the window opens all the same
};
Outcome<CreationWindowLoad> LoadCreationWindow(const Access& access);
// Whether the web database opens: nullopt when it does, else why not.
std::optional<RuntimeError> TryWebDatabase(const Access& access);
// The box of a web database that did not open.
QString WebConnectionErrorText(const RuntimeError& error);

// What the window holds for a run, checked and confirmed.
struct CreationChoices {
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

// One row of the ids to create, as the list holds it.
struct NewTraderId {
    QString id;
    QString name;
    QString email;
    QString account;
    QString futures;
    QString classification;
    QString firm;
    QString nyseVan;
};

// What became of a run. Each id's steps on the trading database commit with
// its audit record, or none of them stays; the first id that fails ends it.
struct CreationRunEnd {
    QStringList created;
    std::optional<QString> failedId;
    KeptSteps kept;       // of the failed id, on the web and historic databases
    QStringList notTried; // after the failed id
    // The account update failed: its error box comes before its "FAILED",
    // which the window then writes.
    std::optional<DbFailure> updateFailure;
    // The account update refused the password: the rules text comes before
    // its "FAILED" in place of the error box.
    bool passwordRefused = false;
    // The record of what the other databases keep of the failed id could
    // not be written.
    std::optional<DbFailure> keptAuditFailure;
    bool failed() const { return failedId.has_value(); }
};
// `log` gets each text of the activity log as its step starts or ends.
Outcome<CreationRunEnd> RunCreation(const Access& access, const CreationChoices& choices,
                                    const QList<NewTraderId>& ids,
                                    const std::function<void(const QString&)>& log);

// ---------------------------------------------------------------- the wizard

// Every user id the wizard knows, trimmed; a failure keeps those read before it.
struct KnownUsers {
    QStringList ids;
    std::optional<DbFailure> failure;
};
Outcome<KnownUsers> ReadKnownUsers(const Access& access);
// UA_CreateNewTrader, then (when it returns 0) its audit record.
struct WizardCreation {
    int32_t status = -1; // 0: created
    std::optional<DbFailure> auditFailure;
};
Outcome<WizardCreation> CreateWizardTrader(const Access& access, const NewTrader& trader);

} // namespace qb
