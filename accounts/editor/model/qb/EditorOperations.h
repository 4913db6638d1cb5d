#pragma once
// The account editor's own operations: its load, the account status and
// Disable ID. The look-up's rows stream through the window's query
// (StreamTraderLookup).
#include "qb/Access.h"
#include "qb/EditorCalls.h"
#include "qb/UAPerms.h"

#include <optional>

namespace qb {

// The parts of the editor's load that fail on their own: the rights, and
// the web database tried and not reached.
enum class EditorLoadPart { Rights = 1, Web };
struct EditorLoad {
    using Part = EditorLoadPart;
    ObjectRights rights;
    // The web database was tried and answered.
    bool webReached = false;
};
// The administrator's rights on the editor (unless read ahead) and, when
// `reachWeb`, whether the web database (which the account save writes the
// e-mail to) can be reached; done with the parts that failed in failedParts().
Outcome<EditorLoad> ReadEditorLoad(const Access& access, bool reachWeb,
                                   std::optional<Outcome<ObjectRights>> rightsAhead = {});
// The editor's rights read ahead with the main window's load (TakeReadAhead).
inline const QString kEditorRightsReadAhead = QStringLiteral("editor rights");

// The trader's account status on the backup database; none for a trader
// without one. A failure means the status is not known.
Outcome<std::optional<AccountStatusRow>> ReadAccountStatus(const Access& access,
                                                           const QString& trader);

// Disables the trader's id and, once disabled, writes its audit record (in
// failedParts() when it was not written); refused when the procedure did not
// disable him.
Outcome<Nothing> DisableTraderId(const Access& access, const QString& trader);

} // namespace qb
