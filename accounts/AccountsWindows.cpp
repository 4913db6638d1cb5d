#include "qb/AccountsWindows.h"

#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/fraAccount.h"
#include "qb/fraAdjustFees.h"
#include "qb/fraCommission.h"
#include "qb/fraConfiguration.h"
#include "qb/fraDoneTrades.h"
#include "qb/fraFutures.h"
#include "qb/fraLinks.h"
#include "qb/fraMarginCalls.h"
#include "qb/fraMarkets.h"
#include "qb/fraOverview.h"
#include "qb/fraRUXA.h"
#include "qb/fraRates.h"
#include "qb/fraServers.h"
#include "qb/frmCreateRUXAUser.h"
#include "qb/frmUserMgmt.h"

namespace qb {

void RegisterAccountsWindows() {
    forms::Register<frmUserMgmt>();
    forms::Register<frmCreateRUXAUser>();
    RegisterSection<fraAccount>();
    RegisterSection<fraCommission>();
    RegisterSection<fraConfiguration>();
    RegisterSection<fraServers>();
    RegisterSection<fraMarginCalls>();
    RegisterSection<fraRates>();
    RegisterSection<fraAdjustFees>();
    RegisterSection<fraMarkets>();
    RegisterSection<fraFutures>();
    RegisterSection<fraOverview>();
    RegisterSection<fraDoneTrades>();
    RegisterSection<fraRUXA>();
    RegisterSection<fraLinks>();
}

} // namespace qb
