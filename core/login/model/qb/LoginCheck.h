#pragma once
// The login's database work as one operation: version lock, password check
// and, for an administrator the check admits, his privileges.
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace qb::login {

struct LoginCheck {
    int32_t result = 0;  // usp_GetPasswordAdmin's answer
    QString actingToken; // whom the database lets act, when the answer admits him
    bool privilegesRead = false;
    QStringList privileges; // his privileges, when read
};

// The answers of the password check after which the privileges are read.
bool AdmitsToPrivilegeCheck(int32_t result);

// Stops at the first step that decides: an obsolete version is refused
// (the text names the lowest version that may log in), a refused password
// reads no privileges. `lockedVersion`: the lowest version that may log in,
// read just before; without it, read first.
Outcome<LoginCheck> CheckLogin(const Access& access, const QString& runningVersion,
                               const QString& user, const QString& password,
                               const std::optional<QString>& lockedVersion = std::nullopt);

// The lowest version that may log in, as the replicated database holds it.
Outcome<QString> ReadLockedVersion(const Access& access);

// The acting administrator's change of his own password: 0 when it was taken.
Outcome<int32_t> ChangeOwnPassword(const Access& access, const QString& newPassword);

} // namespace qb::login
