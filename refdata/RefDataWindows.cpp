/*
 * Makes the reference-data windows known to a session by registering each form class with the
 * forms layer.
 */
#include "qb/RefDataWindows.h"

#include "qb/Forms.h"
#include "qb/frmCommonData.h"
#include "qb/frmContacts.h"
#include "qb/frmCorporateActions.h"
#include "qb/frmFirmColor.h"
#include "qb/frmFutProducts.h"
#include "qb/frmGrixMgmt.h"
#include "qb/frmIPO.h"
#include "qb/frmOptionList.h"
#include "qb/frmOrderRouting.h"
#include "qb/frmShortSaleList.h"
#include "qb/frmStockPermissions.h"
#include "qb/frmStockSplit.h"
#include "qb/frmVevirozurMapping.h"

namespace qb {

// Each window is named by its class as the template argument, so a new one needs both its header
// included above and a line here. Leaving out the line still compiles, but this function then does
// not register the window.
void RegisterRefDataWindows(Session& session) {
    forms::Register<frmStockPermissions>(session);
    forms::Register<frmOptionList>(session);
    forms::Register<frmVevirozurMapping>(session);
    forms::Register<frmShortSaleList>(session);
    forms::Register<frmStockSplit>(session);
    forms::Register<frmCorporateActions>(session);
    forms::Register<frmFutProducts>(session);
    forms::Register<frmCommonData>(session);
    forms::Register<frmContacts>(session);
    forms::Register<frmIPO>(session);
    forms::Register<frmFirmColor>(session);
    forms::Register<frmOrderRouting>(session);
    forms::Register<frmGrixMgmt>(session);
}

} // namespace qb
