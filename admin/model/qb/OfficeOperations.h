#pragma once
// The Offices window's and the New Office dialog's work as operations.
#include "qb/Access.h"
#include "qb/Outcome.h"
#include "qb/UAPerms.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

// The parts of the Offices window's load, each read on its own.
enum class OfficeWindowPart { Rights = 1, Offices };

// What the Offices window reads when it loads: the administrator's rights
// on it and the codes of the offices he holds now; a part that failed is
// read as holding none.
struct OfficeWindowLoad {
    using Part = OfficeWindowPart;
    ObjectRights rights;
    QStringList officeCodes;
};
Outcome<OfficeWindowLoad> LoadOfficeWindow(const Access& access);

// The account code New Office proposes; empty when there is none or it
// cannot be read.
Outcome<QString> ProposeOfficeCode(const Access& access);

// The office, granted, in one transaction; then its audit record, whose
// failure (the one failed part) leaves the office added. Refused unless
// every field holds more than blanks.
Outcome<> AddNewOffice(const Access& access, const QString& code, const QString& name,
                       const QString& brSeq);

} // namespace qb
