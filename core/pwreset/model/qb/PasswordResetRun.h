#pragma once
// An administrator's reset of someone else's password as one operation: the
// checks that need the database, his right, the reset and its audit record.
#include "qb/Access.h"
#include "qb/LoginCalls.h"
#include "qb/Outcome.h"

#include <QString>
#include <cstdint>

namespace qb {

struct PasswordResetRequest {
    login::PasswordOwner owner = login::PasswordOwner::Trader;
    QString userId; // empty: nobody selected
    QString password;
    bool checkAdministratorExists = false; // an administrator's reset names a stored one
    bool passwordsAgree = true;            // judged by the dialog, after that check
    QString rightForm;                     // the right on the opener's form
    QString rightName;
    int32_t auditCode = 0;
    QString title; // of the boxes: the dialog's caption
};

// What a refusal asks of the dialog: the password typed again, or nothing
// more (it closes).
enum class ResetField { None = 0, Password };

// The look-ups and the audit record, each a part that may fail on its own.
enum class ResetPart { Administrator = 1, Rights, Audit };

enum class PasswordResetEnd {
    Changed,     // failed part: Audit, the password is changed all the same
    NotSelected, // the look-up of the administrator failed (failed part Administrator)
    NoRight,     // the read of the right failed, read as holding none (failed part Rights)
};

struct PasswordResetRun {
    using Part = ResetPart;
    using Field = ResetField;
    PasswordResetEnd end = PasswordResetEnd::Changed;
};

// The box of an administrator without the right to reset.
Outcome<PasswordResetRun>::Refusal NoRightRefusal(const QString& adminUser, const QString& title);

// Refused: nobody selected, no such administrator, the passwords not agreeing
// or refused by the procedure's rules, no right. Failed: the reset call
// itself failed.
Outcome<PasswordResetRun> RunPasswordReset(const Access& access,
                                           const PasswordResetRequest& request);

} // namespace qb
