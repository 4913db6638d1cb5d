#pragma once
// Trader creation's work as operations: the window's load, the creation run
// over every new id and the new user wizard's users and creation. Each run
// tells its activity log as it goes (a reporter the window gives) and ends
// with what became of every id; no widget and no box inside.
#include "qb/Access.h"
#include "qb/CreationCalls.h"
#include "qb/Outcome.h"
#include "qb/Session.h" // OfficeRecord
#include "qb/TraderList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace qb {

// The creation window's load: the settings categories, and whether the web
// database opens (the e-mail step needs it). Done, with the failed parts:
// Web (told, and the window opens all the same) and Categories (the window
// does not open).
enum class CreationLoadPart { Web = 1, Categories };
struct CreationWindowLoad {
    using Part = CreationLoadPart;
    QList<QBCategory> categories;
};
Outcome<CreationWindowLoad> LoadCreationWindow(const Access& access);
// The box of a web database that did not open.
QString WebConnectionErrorText(const DbFailure& failure);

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

// What the window holds when a run is asked for, before its checks.
struct CreationForm {
    QList<NewTraderId> ids;
    TraderList traders; // the administrator's, as the window holds it
    QString officeName;
    std::optional<OfficeRecord> office;   // none chosen
    std::optional<QString> accountSource; // the chosen entry; none chosen
    struct CopyStep {
        bool checked = false;
        std::optional<QString> source; // the chosen entry; none chosen
    };
    CopyStep comm;
    CopyStep rebate;
    CopyStep server;
    struct Category {
        QString description;
        QString id;
        std::optional<QString> source; // none chosen
    };
    QList<Category> categories; // checked, in their order
    QString password;           // as typed
    bool webConnected = false;
};

// The fields a refusal of the form points at.
enum class CreationField {
    None = 0,
    NewUsers,
    AccountSource,
    CommSource,
    RebateSource,
    ServerSource,
    Categories,
    Password
};

// A run's choices, checked, with the summary the administrator confirms.
struct CreationChoices {
    using Field = CreationField;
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
    QString summary; // "The following settings will be used ...", "Is this correct?"
};
// The form's checks in their order: refused (in a critical box titled
// "Nothing to Create") at the first that fails, else the choices.
Outcome<CreationChoices> CheckCreation(const CreationForm& form);

// What became of a run. Each id's steps on the trading database commit with
// its audit record, or none of them stays; the first id that fails ends it.
enum class CreationPart;
struct CreationRunEnd {
    using Part = CreationPart;
    using Field = CreationField;
    QStringList created;
    std::optional<QString> failedId;
    KeptSteps kept;       // of the failed id, on the web and historic databases
    QStringList notTried; // after the failed id
    // The account update refused the password: the rules text comes before
    // its "FAILED" in place of the error box.
    bool passwordRefused = false;
    bool failed() const { return failedId.has_value(); }
};
// The parts of a run whose failure the window tells by its own box: the
// account update (its error box comes before its "FAILED", which the window
// then writes) and the record of what the other databases keep of the
// failed id.
enum class CreationPart { AccountUpdate = 1, KeptAudit };
// The form checked (refused as CheckCreation refuses), then each id created
// in turn. `log` gets each text of the activity log as its step starts or
// ends.
Outcome<CreationRunEnd> RunCreation(const Access& access, const CreationForm& form,
                                    const std::function<void(const QString&)>& log);

// ---------------------------------------------------------------- the wizard

// Every user id the wizard knows, trimmed; a failure (its one failed part)
// keeps those read before it.
Outcome<QStringList> ReadKnownUsers(const Access& access);
// What the wizard holds when Submit is clicked, as typed.
struct WizardForm {
    QString id;
    QString fullName;
    QString password;
    QString officeName;
    QString accountNumber;
    QString accountSource;
    bool allFlag = false;
    QString allFromOne;
    std::array<QString, kNewTraderKinds.size()> sources; // by kind
    TraderList knownUsers;                               // every user id the wizard knows
    TraderList traders;                                  // the administrator's
    QList<OfficeRecord> offices;
};
// The fields a refusal of the wizard points at; the sources of the kinds
// in the order of kNewTraderKinds.
enum class WizardField {
    None = 0,
    Id,
    FullName,
    Password,
    Office,
    AccountNumber,
    AccountSource,
    AllFromOne,
    ServersSource,
    ConfigSource,
    TradingSource,
    LayoutSource,
    KeyboardMappingSource,
    KeyboardMappingAndConfigSource
};
inline constexpr std::array<WizardField, kNewTraderKinds.size()> kKindSourceFields = {
    WizardField::ServersSource,         WizardField::ConfigSource,
    WizardField::TradingSource,         WizardField::LayoutSource,
    WizardField::KeyboardMappingSource, WizardField::KeyboardMappingAndConfigSource};
// The wizard's checks in their order: refused (in a critical box) at the
// first that fails, else the trader UA_CreateNewTrader is given.
Outcome<NewTrader> CheckWizardTrader(const WizardForm& form);
// "New TraderID X was not created successfully", in a critical box.
FieldRefusal<WizardField> WizardNotCreated(const QString& id);
// The form checked (refused as CheckWizardTrader refuses), then
// UA_CreateNewTrader (refused as WizardNotCreated when it returns other
// than 0) and its audit record, whose failure is the failed part Audit.
enum class WizardPart { Audit = 1 };
struct WizardCreated {
    using Part = WizardPart;
    using Field = WizardField;
};
Outcome<WizardCreated> CreateWizardTrader(const Access& access, const WizardForm& form);

} // namespace qb
