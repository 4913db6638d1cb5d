#pragma once
// The login's and the password dialogs' calls on the trading database.
// Failures are thrown to the caller, also a missing or non-numeric return
// value.
#include "ado/Ado.h"

#include <QString>
#include <cstdint>

namespace qb::login {

// The lowest version that may log in; "0.0.0" when none is stored.
QString LockedVersion(ado::Connection& cn);

// usp_GetPasswordAdmin's answer for the login and password: 0 admitted, a
// few days left before the password expires, or a refusal (negative). An
// answer that admits (or asks for a new password) gives the token by which
// the console's sessions act for him; empty otherwise.
int32_t CheckAdminPassword(ado::Connection& cn, const QString& user, const QString& password,
                           QString* actingToken = nullptr);
// The administrator's own change of his password: 0 when it was taken.
int32_t ChangeAdminPassword(ado::Connection& cn, const QString& user, const QString& newPassword);

// Whose password an administrator resets for someone else.
enum class PasswordOwner { Administrator, Trader };
// 0 when the new password was taken.
int32_t ResetPassword(ado::Connection& cn, PasswordOwner owner, const QString& user,
                      const QString& newPassword);

// An administrator with exactly this login is stored.
bool AdministratorExists(ado::Connection& cn, const QString& login);

} // namespace qb::login
