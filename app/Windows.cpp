/*
 * Passes the one session to each area's registration function, main window first. StartConsole
 * runs it before Main, which already loads the login window; windows of a new area need their
 * registration call added here.
 */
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

void RegisterWindows(Session& session) {
    RegisterMainWindow(session);
    RegisterAccountsWindows(session);
    RegisterOnboardingWindows(session);
    RegisterTradingWindows(session);
    RegisterTradeEntryWindows(session);
    RegisterReportsWindows(session);
    RegisterSessionsWindows(session);
    RegisterAdminWindows(session);
    RegisterWebPermsWindows(session);
    RegisterRefDataWindows(session);
}

} // namespace qb
