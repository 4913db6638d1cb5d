#pragma once
// The Offices window's and the New Office dialog's work as operations.
#include "qb/Access.h"
#include "qb/Outcome.h"
#include "qb/UAPerms.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

// What the Offices window reads when it loads: the administrator's rights
// on it and the codes of the offices he holds now.
struct OfficeWindowLoad {
    ObjectRights rights;
    std::optional<DbFailure> rightsFailure; // read as holding none
    QStringList officeCodes;
    std::optional<DbFailure> officesFailure; // read as holding none
};
Outcome<OfficeWindowLoad> LoadOfficeWindow(const Access& access);

// The account code New Office proposes; empty when there is none or it
// cannot be read.
Outcome<QString> ProposeOfficeCode(const Access& access);

// The office, granted, in one transaction; then its audit record.
struct OfficeAdded {
    std::optional<DbFailure> auditFailure; // the office stays added
};
Outcome<OfficeAdded> AddNewOffice(const Access& access, const QString& code, const QString& name,
                                  const QString& brSeq);

} // namespace qb
