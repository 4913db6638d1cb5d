// The editor's sections, created once with the window.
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
#include "qb/frmUserMgmt.h"

namespace qb {

void frmUserMgmt::CreateSections() {
    sections_ = {
        new fraAccount(*this),    new fraCommission(*this),  new fraConfiguration(*this),
        new fraServers(*this),    new fraMarginCalls(*this), new fraRates(*this),
        new fraAdjustFees(*this), new fraMarkets(*this),     new fraFutures(*this),
        new fraOverview(*this),   new fraDoneTrades(*this),  new fraRUXA(*this),
        new fraLinks(*this),
    };
}

void frmUserMgmt::LoadCommTypes() {
    if (auto* commission = sectionOf<fraCommission>()) {
        blLoading = true;
        commission->LoadCommTypes();
        blLoading = false;
    }
}

} // namespace qb
