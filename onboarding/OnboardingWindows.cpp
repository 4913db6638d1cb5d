#include "qb/OnboardingWindows.h"

#include "qb/Forms.h"
#include "qb/diaCopy.h"
#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAvailableUserList.h"
#include "qb/frmCreateUser.h"
#include "qb/frmNewUser.h"

namespace qb {

void RegisterOnboardingWindows() {
    forms::Register<frmCreateUser>();
    forms::Register<frmNewUser>();
    forms::Register<diaCopy>();
    forms::Register<frmAvailableUserList>();
    forms::Register<dlgCopyConfirmation>();
}

} // namespace qb
