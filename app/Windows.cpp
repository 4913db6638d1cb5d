#include "qb/Windows.h"

#include "qb/AccountsWindows.h"
#include "qb/Forms.h"
#include "qb/diaCopy.h"
#include "qb/diaMoveTo.h"
#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAccountMgmt.h"
#include "qb/frmAddTrade.h"
#include "qb/frmAdjustments.h"
#include "qb/frmAdminUser.h"
#include "qb/frmAudit.h"
#include "qb/frmAvailableUserList.h"
#include "qb/frmAwayTrade.h"
#include "qb/frmBeginningBalances.h"
#include "qb/frmClearing.h"
#include "qb/frmCommission.h"
#include "qb/frmCommonData.h"
#include "qb/frmContacts.h"
#include "qb/frmCorporateActions.h"
#include "qb/frmCreateUser.h"
#include "qb/frmECNVolume.h"
#include "qb/frmErrViolationPositions.h"
#include "qb/frmFirmColor.h"
#include "qb/frmFutCharges.h"
#include "qb/frmFutProducts.h"
#include "qb/frmGrixMgmt.h"
#include "qb/frmGross.h"
#include "qb/frmHalted.h"
#include "qb/frmIPO.h"
#include "qb/frmKillSwitch.h"
#include "qb/frmLiquidity.h"
#include "qb/frmLogoff.h"
#include "qb/frmMain.h"
#include "qb/frmMaint.h"
#include "qb/frmMarginCalls.h"
#include "qb/frmMessage.h"
#include "qb/frmNewOffice.h"
#include "qb/frmNewUser.h"
#include "qb/frmOffice.h"
#include "qb/frmOneShare.h"
#include "qb/frmOptionList.h"
#include "qb/frmOrderRouting.h"
#include "qb/frmOvernightShort.h"
#include "qb/frmOvernightSymbol.h"
#include "qb/frmOvernightTrader.h"
#include "qb/frmPNL.h"
#include "qb/frmPosition.h"
#include "qb/frmServerReport.h"
#include "qb/frmServers.h"
#include "qb/frmShortSaleList.h"
#include "qb/frmShortSalePulls.h"
#include "qb/frmStockPermissions.h"
#include "qb/frmStockSplit.h"
#include "qb/frmTrade.h"
#include "qb/frmTradeList.h"
#include "qb/frmUserList.h"
#include "qb/frmVevirozurMapping.h"
#include "qb/frmViewUsers.h"
#include "qb/frmWebPermissionManager.h"

namespace qb {

void RegisterWindows() {
    RegisterMainWindow();
    RegisterAccountsWindows();
    forms::Register<frmCreateUser>();
    forms::Register<frmNewUser>();
    forms::Register<diaCopy>();
    forms::Register<frmAvailableUserList>();
    forms::Register<dlgCopyConfirmation>();
    forms::Register<frmTrade>();
    forms::Register<frmTradeList>();
    forms::Register<frmAddTrade>();
    forms::Register<frmAwayTrade>();
    forms::Register<frmPosition>();
    forms::Register<frmCommission>();
    forms::Register<frmAdjustments>();
    forms::Register<frmGross>();
    forms::Register<frmHalted>();
    forms::Register<frmLiquidity>();
    forms::Register<frmMarginCalls>();
    forms::Register<frmOneShare>();
    forms::Register<frmPNL>();
    forms::Register<frmShortSalePulls>();
    forms::Register<frmOvernightShort>();
    forms::Register<frmFutCharges>();
    forms::Register<frmECNVolume>();
    forms::Register<frmErrViolationPositions>();
    forms::Register<frmOvernightTrader>();
    forms::Register<frmOvernightSymbol>();
    forms::Register<frmClearing>();
    forms::Register<frmUserList>();
    forms::Register<frmLogoff>();
    forms::Register<frmMessage>();
    forms::Register<frmServerReport>();
    forms::Register<frmServers>();
    forms::Register<frmMaint>();
    forms::Register<diaMoveTo>();
    forms::Register<frmAdminUser>();
    forms::Register<frmOffice>();
    forms::Register<frmAccountMgmt>();
    forms::Register<frmKillSwitch>();
    forms::Register<frmViewUsers>();
    forms::Register<frmAudit>();
    forms::Register<frmNewOffice>();
    forms::Register<frmBeginningBalances>();
    forms::Register<frmWebPermissionManager>();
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
