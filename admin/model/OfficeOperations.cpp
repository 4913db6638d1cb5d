/*
 * Does the database work of the Offices window: loads its rights and office codes, proposes a code
 * for a new office and adds one. Loading gathers failures by part, and a proposal that fails is
 * simply empty. Adding checks the fields first, commits the office in a transaction and only then
 * writes the audit record.
 */
#include "qb/OfficeOperations.h"

#include "qb/AdminCalls.h"
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/PermsCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

Outcome<OfficeWindowLoad> LoadOfficeWindow(const Access& access) {
    OfficeWindowLoad load;
    PartFailures<OfficeWindowPart> failed;
    ado::Connection cn = access.open(Db::Current);
    // Each read has its own try, so a failure in one leaves the other's result in place. The
    // connection is opened before them, and a failure there ends the whole load.
    try {
        load.rights = perms::ObjectRights(cn, access.adminUser, QStringLiteral("frmOffice"),
                                          QString::fromLatin1(UAPerms::kApplication));
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), OfficeWindowPart::Rights);
    }
    try {
        load.officeCodes = AdministratorOfficeCodes(cn, access.adminUser);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), OfficeWindowPart::Offices);
    }
    return Outcome<OfficeWindowLoad>::Done(load, failed);
}

Outcome<QString> ProposeOfficeCode(const Access& access) {
    try {
        ado::Connection cn = access.open(Db::Current);
        return Outcome<QString>::Done(ProposedNewOfficeCode(cn));
    } catch (const std::exception&) {
        return Outcome<QString>::Done(QString()); // no proposal: OK then asks for every field
    }
}

Outcome<> AddNewOffice(const Access& access, const QString& code, const QString& name,
                       const QString& brSeq) {
    // Fields of nothing but blanks count as empty, and the refusal comes before a connection is
    // opened.
    if (Trim(brSeq).isEmpty() || Trim(code).isEmpty() || Trim(name).isEmpty())
        return Outcome<>::Refused({QStringLiteral("Please fill in all fields to add a new office"),
                                   vbOKOnly, QStringLiteral("New Office")});
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Allows commands on this connection up to 600 seconds, ten minutes. It is set before the
        // transaction so that the work in it is covered.
        cn.setCommandTimeout(600);
        {
            // AddOffice makes two changes that belong together, the office and its assignment to
            // the firm administrators. An exception skips the commit. The block ends the
            // transaction before the audit starts, so a failed record cannot undo the office.
            Transaction transaction(cn);
            AddOffice(cn, code, name, brSeq);
            transaction.commit();
        }
        Outcome<>::Failures failed;
        try {
            InsertAudit(cn, access, AuditOfficeAdd, admins::OfficeAuditDetails(code, name, brSeq));
        } catch (const std::exception& error) {
            // The office is already committed, so the outcome stays done and only carries the
            // failure of its record.
            failed.add(DbFailure::Of(error, cn));
        }
        return Outcome<>::Done({}, failed);
    });
}

} // namespace qb
