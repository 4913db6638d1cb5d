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

void RegisterRefDataWindows() {
    forms::Register<frmStockPermissions>();
    forms::Register<frmOptionList>();
    forms::Register<frmVevirozurMapping>();
    forms::Register<frmShortSaleList>();
    forms::Register<frmStockSplit>();
    forms::Register<frmCorporateActions>();
    forms::Register<frmFutProducts>();
    forms::Register<frmCommonData>();
    forms::Register<frmContacts>();
    forms::Register<frmIPO>();
    forms::Register<frmFirmColor>();
    forms::Register<frmOrderRouting>();
    forms::Register<frmGrixMgmt>();
}

} // namespace qb
