#pragma once
// The administrators window's work as operations: its load, one
// administrator with his privileges and offices, the offices a firm or a
// funding account offers, the copy source, the save and the delete. No
// widget and no box: the window shows what they give back.
#include "qb/Access.h"
#include "qb/AdminCalls.h"
#include "qb/Outcome.h"
#include "qb/UAPerms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

struct OfficeRecord;

// The parts a done outcome of these operations names when they failed.
enum class AdminPart {
    // The privilege names of the load: it goes on without them.
    PrivilegeNames = 1,
    // Reads that end at their first failure: what was read before it stays.
    Reads,
    // The audit record of a write: what it records stays written.
    Audit,
    // The save's offices: the row stays written, the privileges are not.
    Offices,
    // The privileges' objects could not be read (or the grant failed):
    // nothing was granted.
    Grant,
};

struct AdminWindowLoad {
    using Part = AdminPart;
    QStringList privileges; // every privilege name
    QStringList frontEnds;
    QList<AdminUser> admins;
};
Outcome<AdminWindowLoad> LoadAdminWindow(const Access& access);

// One administrator as the window shows him; without a row only the pool.
struct AdminShown {
    using Part = AdminPart;
    std::optional<AdminDetails> details;
    std::optional<QStringList> privileges;          // his, when read
    std::optional<QList<OfficeRecord>> offices;     // assigned, when read
    std::optional<QList<OfficeRecord>> firmOffices; // the pool's, when asked and read
};
// `firm`: the firm whose offices fill the pool (nullopt inside: every
// firm); not set: the pool is not read.
Outcome<AdminShown> ReadAdminShown(const Access& access, const QString& login,
                                   const std::optional<std::optional<QString>>& firm);

// The offices of one firm (nullopt: of every firm).
Outcome<QList<OfficeRecord>> ReadFirmOffices(const Access& access,
                                             const std::optional<QString>& firm);
Outcome<QStringList> ReadFundingAccountOffices(const Access& access, const QString& fundingAccount);

// Another administrator whose privileges and offices are copied: refused
// for no login or one that no administrator has; failed when whether he is
// one could not be read.
struct SourceAdmin {
    using Part = AdminPart;
    bool isFirm = false;
    std::optional<QStringList> privileges;
    std::optional<QList<OfficeRecord>> offices;
};
Outcome<SourceAdmin> ReadSourceAdmin(const Access& access, const QString& login);

struct AdminSave {
    admins::AdminRecord admin;
    QString configuredPassword;             // empty: a one-time password of his own
    std::optional<QStringList> officeCodes; // set: his offices are replaced by these
    QStringList privileges;                 // granted in place of his rights
};
// Each step goes on only when the one before it was written: the row (with
// its audit record after it), the offices, the privileges. Failed when the
// row was not written (nothing was).
struct AdminSaved {
    using Part = AdminPart;
    bool added = false;
    QString oneTimePassword;              // told once, when one was made
    std::optional<PermissionGrant> grant; // when the privilege step ran
};
Outcome<AdminSaved> SaveAdmin(const Access& access, const AdminSave& save);

// Refused for the acting administrator himself and when the database does
// not delete him.
Outcome<WithParts<Nothing, AdminPart>> DeleteAdmin(const Access& access, const QString& login);

} // namespace qb
