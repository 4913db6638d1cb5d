#pragma once
// An administrator's reset of someone else's password as one operation: the
// checks that need the database, his right, the reset and its audit record.
#include "qb/Access.h"
#include "qb/LoginCalls.h"
#include "qb/Outcome.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace qb {

struct PasswordResetRequest {
    login::PasswordOwner owner = login::PasswordOwner::Trader;
    QString userId;
    QString password;
    bool checkAdministratorExists = false; // an administrator's reset names a stored one
    bool passwordsAgree = true;            // judged by the dialog, after that check
    QString rightForm;                     // the right on the opener's form
    QString rightName;
    int32_t auditCode = 0;
};

enum class PasswordResetEnd {
    NotSelected,     // no such administrator
    PasswordRefused, // by the dialog's own rule
    NoRight,
    RefusedByRules, // the procedure refused the password
    Changed,
};

struct PasswordResetRun {
    PasswordResetEnd end = PasswordResetEnd::Changed;
    std::optional<DbFailure> existsFailure; // the look-up of the administrator failed
    std::optional<DbFailure> rightsFailure; // read as holding no right
    std::optional<DbFailure> auditFailure;  // the password is changed all the same
};

// Failed: the reset call itself failed.
Outcome<PasswordResetRun> RunPasswordReset(const Access& access,
                                           const PasswordResetRequest& request);

} // namespace qb
