/*
 * Enters the trader creation and settings copy windows in the form registry of the given session,
 * one registration for each window class, and does nothing else.
 */
#include "qb/OnboardingWindows.h"

#include "qb/Forms.h"
#include "qb/diaCopy.h"
#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAvailableUserList.h"
#include "qb/frmCreateUser.h"
#include "qb/frmNewUser.h"

namespace qb {

void RegisterOnboardingWindows(Session& session) {
    forms::Register<frmCreateUser>(session);
    forms::Register<frmNewUser>(session);
    forms::Register<diaCopy>(session);
    forms::Register<frmAvailableUserList>(session);
    forms::Register<dlgCopyConfirmation>(session);
}

} // namespace qb
