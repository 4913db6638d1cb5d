#include "qb/Windows.h"

#include "qb/AccountsWindows.h"
#include "qb/AdminWindows.h"
#include "qb/OnboardingWindows.h"
#include "qb/RefDataWindows.h"
#include "qb/ReportsWindows.h"
#include "qb/SessionsWindows.h"
#include "qb/TradeEntryWindows.h"
#include "qb/TradingWindows.h"
#include "qb/WebPermsWindows.h"
#include "qb/frmMain.h"

namespace qb {

void RegisterWindows() {
    RegisterMainWindow();
    RegisterAccountsWindows();
    RegisterOnboardingWindows();
    RegisterTradingWindows();
    RegisterTradeEntryWindows();
    RegisterReportsWindows();
    RegisterSessionsWindows();
    RegisterAdminWindows();
    RegisterWebPermsWindows();
    RegisterRefDataWindows();
}

} // namespace qb
