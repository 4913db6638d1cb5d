#pragma once
// The window-free rules of the administrators and Offices windows: the
// administrator types, the save's refusals, the audit texts, the office code
// list and the proposed office code, and the one-time password.
#include "qb/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace qb::admins {

enum UserType : int16_t { UserAdmin = 0, Both = 1, WebSite = 2 };

struct TypeEntry {
    const char* caption;
    int16_t value;
};
// The entries of both type boxes, in their order.
inline constexpr TypeEntry kUserTypes[] = {
    {"User Admin", UserAdmin}, {"Web Site", WebSite}, {"Both", Both}};

inline constexpr qsizetype kMaxLoginLength = 6;

// The field a refusal of Save puts the focus on.
enum SaveField : int { NoSaveField = 0, TypeField = 1 };

// Why Save cannot go on, before anything is asked or written: the trimmed
// login, the chosen type (none: nullopt) and whether offices are assigned.
std::optional<FieldRefusal<SaveField>> CheckSave(const QString& login, std::optional<int16_t> type,
                                                 bool hasOffices);

inline const QString kWebSiteCaution =
    QStringLiteral("Changing a user's type to Web will permanently delete all user offices and "
                   "privileges.  Do you wish to proceed?");

// What Save writes about the administrator it added or changed.
struct AdminRecord {
    QString login;
    QString name; // as typed
    int32_t privilege = 0;
    QString isFirm; // "Y" or "N"
    int16_t type = 0;
    QString frontEnds; // joined by "|"
    QString billable;  // "Y" or "N"
};
QString AddAuditDetails(const AdminRecord& admin);
QString ModifyAuditDetails(const AdminRecord& admin);
QString DeleteAuditDetails(const QString& login);

// Logins and office codes are ids: equal when they differ only in letter
// case or in blanks around them.
bool SameId(const QString& a, const QString& b);
// The codes as the office step passes them: each trimmed, joined by ", ".
QString OfficeCodeList(const QStringList& codes);

// The account code New Office proposes after the highest digit code (a text
// or a number; null, anything else or 32767 and above give none).
QString ProposedOfficeCode(const QVariant& lastCode);
QString OfficeAuditDetails(const QString& code, const QString& name, const QString& brSeq);

// A password for one use: 16 characters with capitals, small letters, digits
// and signs, from the system's random source.
QString OneTimePassword();
// The box that tells the new administrator's one-time password, once.
QString OneTimePasswordText(const QString& login, const QString& password);
inline const QString kOneTimePasswordTitle = QStringLiteral("Initial Password");

} // namespace qb::admins
