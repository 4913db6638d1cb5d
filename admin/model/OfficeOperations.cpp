#include "qb/OfficeOperations.h"

#include "qb/AdminCalls.h"
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/PermsCalls.h"

namespace qb {

Outcome<OfficeWindowLoad> LoadOfficeWindow(const Access& access) {
    OfficeWindowLoad load;
    ado::Connection cn = access.open(Db::Current);
    try {
        load.rights = perms::ObjectRights(cn, access.adminUser, QStringLiteral("frmOffice"),
                                          QString::fromLatin1(UAPerms::kApplication));
    } catch (const std::exception& error) {
        load.rightsFailure = DbFailure::Of(error, cn);
    }
    try {
        load.officeCodes = AdministratorOfficeCodes(cn, access.adminUser);
    } catch (const std::exception& error) {
        load.officesFailure = DbFailure::Of(error, cn);
    }
    return Outcome<OfficeWindowLoad>::Done(load);
}

Outcome<QString> ProposeOfficeCode(const Access& access) {
    try {
        ado::Connection cn = access.open(Db::Current);
        return Outcome<QString>::Done(ProposedNewOfficeCode(cn));
    } catch (const std::exception&) {
        return Outcome<QString>::Done(QString()); // no proposal: OK then asks for every field
    }
}

Outcome<OfficeAdded> AddNewOffice(const Access& access, const QString& code, const QString& name,
                                  const QString& brSeq) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(600);
        {
            Transaction transaction(cn);
            AddOffice(cn, code, name, brSeq);
            transaction.commit();
        }
        OfficeAdded added;
        try {
            InsertAudit(cn, access, AuditOfficeAdd, admins::OfficeAuditDetails(code, name, brSeq));
        } catch (const std::exception& error) {
            added.auditFailure = DbFailure::Of(error, cn);
        }
        return added;
    });
}

} // namespace qb
