#pragma once
// The administrators and their offices in the trading database. Failures
// are thrown to the caller.
#include "ado/Ado.h"
#include "qb/AdminRules.h"
#include "qb/BackgroundQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

struct OfficeRecord;

// One administrator of the administrators window's list.
struct AdminUser {
    QString user; // the login as stored
    int16_t UserType = 0;
    QString Name;
};

// One administrator's stored row.
struct AdminDetails {
    QString name;
    int16_t userType = 0;
    int32_t privilege = 0;
    bool isFirm = false;
    bool billable = false;
    QStringList frontEnds;
};

// The front ends an administrator can be given, trimmed.
QStringList AdminFrontEnds(ado::Connection& cn);
// Every administrator, by login.
QList<AdminUser> Administrators(ado::Connection& cn);
// nullopt: no administrator has this login.
std::optional<AdminDetails> ReadAdministrator(ado::Connection& cn, const QString& login);
// Whether he is a firm administrator; nullopt: no administrator has this login.
std::optional<bool> AdministratorIsFirm(ado::Connection& cn, const QString& login);

// The stored row of an administrator changed, or of a new one with his
// first password.
void UpdateAdministrator(ado::Connection& cn, const admins::AdminRecord& admin);
void InsertAdministrator(ado::Connection& cn, const admins::AdminRecord& admin,
                         const QString& password);
// false: the database refused to delete him.
bool DeleteAdministrator(ado::Connection& cn, const QString& login);

// The offices an administrator may manage, by name; codes, names and branch
// sequences trimmed.
QList<OfficeRecord> AdministratorOffices(ado::Connection& cn, const QString& login);
// Their account codes as stored, trimmed.
QStringList AdministratorOfficeCodes(ado::Connection& cn, const QString& login);
// The offices of one firm (nullopt: of every firm): codes and names trimmed.
QList<OfficeRecord> OfficesOfFirm(ado::Connection& cn, const std::optional<QString>& firm);
// The names of the offices of a funding account's traders, trimmed.
QStringList FundingAccountOfficeNames(ado::Connection& cn, const QString& fundingAccount);
// Replaces an administrator's offices by the codes of the list (joined by
// ", "; empty: none). Both steps belong in one transaction.
void ReplaceAdministratorOffices(ado::Connection& cn, const QString& login,
                                 const QString& codeList);

// The account code a new office is offered (empty: none).
QString ProposedNewOfficeCode(ado::Connection& cn);
// Adds the office and gives it to every firm administrator (isFirm "Y");
// both steps belong in one transaction.
void AddOffice(ado::Connection& cn, const QString& code, const QString& name, const QString& brSeq);

// Streams the traders of one office, for a load off the GUI thread.
bool StreamOfficeTraders(ado::Connection& cn, const QString& accountCode,
                         const std::function<bool(const ado::Rows&)>& onBatch);
// The same as a background query's job.
BackgroundQuery::Job OfficeTradersJob(const QString& accountCode);

} // namespace qb
