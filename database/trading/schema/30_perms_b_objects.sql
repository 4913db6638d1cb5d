-- The console's objects by window, grouped into the privileges an
-- administrator is given. Objects that several privileges need (the main
-- window's section labels, the account editor's Update) sit in each of them.

select ua2_define_privilege('Trader Accounts', 'frmMain', array['cmdUser', 'Label1'],
    'Look up and maintain trader accounts');
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'fraOverview', 'fraAccount', 'fraCommission', 'fraConfiguration', 'fraServers', 'fraMarginCalls',
    'fraRates', 'fraAdjustFees', 'fraMarkets', 'fraFutures', 'fraDoneTrades', 'fraLinks',
    'txtUser', 'cmdRefresh', 'cmdUpdate', 'cmdExit', 'txtPassword', 'cmdCopySettings', 'cmdNewUser',
    'cmdPositions', 'cmdLogoff', 'cmdDisableID', 'lblAccStatus', 'lblLastLogin', 'lvLogIns',
    'txtName', 'txtAccount', 'cmbOffice', 'txtOfficeCode', 'txtFirm', 'txtBuyingPower', 'txtShares',
    'txtManualShares', 'txtMaxContracts', 'txtRule80', 'txtOptLevelApproval', 'txtQBTOptLevel',
    'txtTraderNotes', 'txtEquity', 'txtMargin', 'txtRequir', 'txtPrincipal', 'txtFloatBP',
    'txtMaxFloatBP', 'txtBPMultiple', 'txtBPDelta', 'chkSubAccount', 'cboClearFirm', 'txtOldRep',
    'txtFuturesAccount', 'txtFuturesBuyingPower', 'txtFuturesEquity', 'txtFuturesReq',
    'txtFutureMargins', 'txtFBPMultiple', 'txtFBPDelta', 'lvProducts', 'cmdFutSelectAll',
    'cmdFutDeselectAll', 'lvLinks', 'txtAddNewLink', 'cmdAddNewLink',
    'cmbCommType', 'cmdCommission_CopyTo', 'txtRebateCharge', 'txtRebateReason', 'cmbTraderType',
    'lstCommRate', 'lstAdminRebates', 'UpdateCommRates', 'UpdateAdminRebates', 'cmdAdjInsert',
    'cmdInsertRebate', 'cboAdjType', 'cmbMarket', 'dtpDiscount', 'lstConfigKeys', 'lvServerSettings',
    'lvFriendServers', 'Executor', 'cmdAddServer', 'cmdCopyServer', 'txtTargetQBId', 'Label71',
    'lvMarkets', 'lvClass', 'lvDoneTrades', 'CmdDoneTradeAdd', 'CmdDoneTradeEdit',
    'CmdDoneTradeDelete', 'cmdDoneTradeCopy', 'cmdNewRUXAUser', 'txtReason']);

select ua2_define_privilege('Buying Power', 'frmMain', array['cmdUser', 'Label1'],
    'Raise buying power, also in bulk');
select ua2_define_privilege('Buying Power', 'frmUserMgmt', array[
    'phRaiseBP', 'cmdHookMeUp', 'lblMassBPUpdate', 'cmdFBPOnFly', 'txtBuyingPower', 'cmdUpdate']);

select ua2_define_privilege('Trades and Reports', 'frmMain', array['cmdTrade', 'Label1'],
    'Reports, trade and order lists');
select ua2_define_privilege('Trades and Reports', 'frmTrade', array[
    'startDate', 'endDate', 'lblStartDate', 'lblEndDate', 'cmbStartTime', 'cmbEndTime', 'txtTrader',
    'txtSymbol', 'txtQuantity', 'txtPrice', 'txtMMID', 'txtRUXA', 'txtTIF', 'txtOrderType',
    'txtLiquidityIndicator', 'txtUnderlyer', 'cmbOffice', 'cmbFirm', 'cmbBuySell', 'cboMarkets',
    'optActionAll', 'optBuy', 'optSell', 'optShortSell', 'optMarketAll', 'cmdReset', 'cmdExit',
    'mnuTrades', 'mnuAwayTrades', 'mnuErrViolateOpen']);
select ua2_define_privilege('Trades and Reports', 'frmTradeList', array[
    'cmdBreak', 'cmdMove', 'cmdKillOrder', 'cmdKillDisplayedOrders']);

select ua2_define_privilege('Trade Entry', 'frmMain', array['cmdAdd', 'cmdAddAwayTrade', 'cmdPosition', 'Label1'],
    'Manual and away trades, positions');
select ua2_define_privilege('Trade Entry', 'frmAddTrade', array[
    'txtTrader', 'txtSymbol', 'txtQuantity', 'txtPrice', 'txtMMID', 'txtReason', 'cboMarkets',
    'optAdd', 'optRemove', 'optBuy', 'optSell', 'optShortSell', 'optBuyToOpen', 'optBuyToClose',
    'optSellToOpen', 'optSellToClose', 'optBuyToCover', 'chkFront', 'dtDate', 'dtTime', 'chkCustom',
    'cmdAdd', 'cmdReset', 'Label6', 'Label7']);
select ua2_define_privilege('Trade Entry', 'frmPosition', array[
    'cmdGO', 'txtID', 'txtStock', 'txtSize', 'txtReason', 'Label3', 'Label4', 'Label5', 'Label6', 'Label7']);

select ua2_define_privilege('Sessions and Messaging', 'frmMain', array[
    'cmdLogoff', 'cmdWho', 'cmdMessage', 'cmdExecMaint', 'cmdServer', 'Label1'],
    'Who is logged on, log-off, messages, servers');
select ua2_define_privilege('Sessions and Messaging', 'frmMessage', array['FrameChangesMsg']);

select ua2_define_privilege('Administration', 'frmMain', array['cmdAdmin', 'cmdOffice', 'cmdAccountMgmt', 'Label1'],
    'Administrators, offices, firm limits');
select ua2_define_privilege('Administration', 'frmOffice', array['cmdNewOffice']);
select ua2_define_privilege('Administration', 'frmAccountMgmt', array['btnOk', 'btnKillSwitch']);

select ua2_define_privilege('Reference Data', 'frmMain', array[
    'cmdContacts', 'cmdStockList', 'cmdStockSplit', 'cmdCorporateActions', 'cmdFutures',
    'cmdCommonData', 'cmdWebPermissionManager', 'Label1'],
    'Symbols, futures products, corporate actions, common data');
select ua2_define_privilege('Reference Data', 'frmFutProducts', array['cmdAdd', 'cmdUpdate']);
select ua2_define_privilege('Reference Data', 'frmCommonData', array['cmdModify_CommonData']);
