/*
 * Reads the administrator's firms as window work, appends them to a list widget and then calls the
 * caller's follow-up, if one was given.
 */
#include "qb/FirmPickList.h"

#include "qb/DbCalls.h"
#include "qb/FirmOperations.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"

#include <QListWidget>

namespace qb {

void FillAdministratorFirms(WindowWork& work, const Session& session, QListWidget* list,
                            std::function<void()> filled) {
    work.start(
        {}, [access = Access::Of(session)] { return ReadAdministratorFirms(access); },
        [list, filled = std::move(filled)](const Outcome<QStringList>& firms) {
            // Here the list keeps its entries and the follow-up is not called.
            if (ShowIfNotDone(firms))
                return;
            list->addItems(firms.value());
            if (filled)
                filled();
        });
}

} // namespace qb
