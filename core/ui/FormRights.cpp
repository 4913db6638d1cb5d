/*
 * Reads a form's object rights and gives them to perms once the read is done; then, if set, is
 * called afterwards even when the read failed.
 */
#include "qb/FormRights.h"

#include "qb/Access.h"
#include "qb/DbCalls.h"
#include "qb/UAPerms.h"
#include "qb/WindowWork.h"

namespace qb {

void ReadFormRights(WindowWork& work, const Session& session, UAPerms& perms, const QString& form,
                    std::function<void()> then) {
    // perms is held by reference, so it must outlive the read.
    work.startRead(
        {}, [access = Access::Of(session), form] { return ReadFormObjects(access, form); },
        [&perms, then = std::move(then)](const Outcome<ObjectRights>& read) {
            if (!ShowIfNotDone(read))
                CallShowingError([&] { perms.TakeFormObjects(read.value()); });
            if (then)
                then();
        });
}

} // namespace qb
