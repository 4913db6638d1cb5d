/*
 * Holds the administrator rules that need no database: checks before a save, audit texts, office
 * codes and one-time passwords. The functions work on their arguments alone and keep no state,
 * except that OneTimePassword draws from the system's random source. CheckSave answers with the
 * first refusal it finds, or nothing when the save may go on.
 */
#include "qb/AdminRules.h"

#include "qb/VbRuntime.h"

#include <QRandomGenerator>
#include <algorithm>

namespace qb::admins {

namespace {
const QString kAccounts = QStringLiteral("Accounts");

// "O'Neil" becomes "O''Neil". Only the administrator's name goes through this.
QString doubledApostrophes(QString text) {
    return text.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// "login, name, privilege, isFirm, type": the start of both audit texts.
QString commonDetails(const AdminRecord& admin) {
    return admin.login + QStringLiteral(", ") + doubledApostrophes(admin.name) +
           QStringLiteral(", ") + QString::number(admin.privilege) + QStringLiteral(", ") +
           admin.isFirm + QStringLiteral(", ") + QString::number(admin.type);
}
} // namespace

// The order matters: the type must be known to be present before it is dereferenced in the last
// check. Offices are required only for types below WebSite, so WebSite and those above it can be
// saved without any.
std::optional<FieldRefusal<SaveField>> CheckSave(const QString& login, std::optional<int16_t> type,
                                                 bool hasOffices) {
    if (login.isEmpty())
        return FieldRefusal<SaveField>{QStringLiteral("Save who?"), vbOKOnly, kAccounts,
                                       NoSaveField};
    if (login.size() > kMaxLoginLength)
        return FieldRefusal<SaveField>{
            QStringLiteral("Login name is too long (max. length is 6 chars) "), vbOKOnly, kAccounts,
            NoSaveField};
    if (!type)
        return FieldRefusal<SaveField>{QStringLiteral("A type is not selected "), vbOKOnly,
                                       kAccounts, TypeField};
    if (*type < WebSite && !hasOffices)
        return FieldRefusal<SaveField>{QStringLiteral("User is not permissioned for any offices"),
                                       vbOKOnly, QStringLiteral("No save for you"), NoSaveField};
    return std::nullopt;
}

QString AddAuditDetails(const AdminRecord& admin) {
    return QStringLiteral("Added ") + commonDetails(admin) + QStringLiteral(", billable: ") +
           admin.billable;
}

QString ModifyAuditDetails(const AdminRecord& admin) {
    return QStringLiteral("Modified ") + commonDetails(admin) + QStringLiteral(", ") +
           admin.frontEnds + QStringLiteral(", isBillable: ") + admin.billable;
}

QString DeleteAuditDetails(const QString& login) {
    return QStringLiteral("Deleted administrator: ") + login;
}

// " bob" and "BOB" are the same id: blanks at the ends and letter case do not count.
bool SameId(const QString& a, const QString& b) {
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

// {"12 ", "7"} gives "12, 7". An empty list gives an empty text, which ReplaceAdministratorOffices
// takes as "delete only".
QString OfficeCodeList(const QStringList& codes) {
    QStringList trimmed;
    for (const QString& code : codes)
        trimmed.append(Trim(code));
    return trimmed.join(QStringLiteral(", "));
}

QString ProposedOfficeCode(const QVariant& lastCode) {
    if (!lastCode.isValid() || lastCode.isNull())
        return {};
    const QString text = Trim(lastCode.toString());
    if (text.isEmpty() ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return {};
    bool number = false;
    // Digits alone can still be too many for the type, hence the flag. The highest last code that
    // counts on is 32766, giving "32767"; from 32767 on there is no proposal. Leading zeros are
    // lost: "0041" gives "42".
    const qlonglong value = text.toLongLong(&number);
    if (!number || value >= INT16_MAX)
        return {};
    return QString::number(value + 1);
}

QString OfficeAuditDetails(const QString& code, const QString& name, const QString& brSeq) {
    return QStringLiteral("Added office: ") + code + QStringLiteral(", ") + name +
           QStringLiteral(", ") + brSeq;
}

QString OneTimePassword() {
    static const QString groups[] = {
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ"),
        QStringLiteral("abcdefghijkmnopqrstuvwxyz"),
        QStringLiteral("23456789"),
        QStringLiteral("#$*+-=?@"),
    };
    constexpr int kLength = 16;
    // The operating system's secure source; a seeded generator would make passwords predictable.
    QRandomGenerator* random = QRandomGenerator::system();
    QString password;
    for (int i = 0; i < kLength; ++i) {
        // The first four characters take one of each group; the rest any.
        const QString& group = groups[i < 4 ? i : random->bounded(4)];
        password.append(group.at(random->bounded(int(group.size()))));
    }
    // Shuffles from the end, swapping each place with one from 0 to i. Without it the first four
    // characters would always show their groups in the same order.
    for (int i = kLength - 1; i > 0; --i)
        std::swap(password[i], password[random->bounded(i + 1)]);
    return password;
}

QString OneTimePasswordText(const QString& login, const QString& password) {
    return QStringLiteral("The one-time password of ") + login + QStringLiteral(" is:\r\n\r\n") +
           password +
           QStringLiteral("\r\n\r\nIt is shown only this once. He must choose his own password "
                          "at his first login.");
}

} // namespace qb::admins
