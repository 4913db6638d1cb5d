-- Every control, label, frame, menu and menu item of the Reports window, in
-- the privilege that shows it whole.

select ua2_define_privilege('Trades and Reports', 'frmTrade', array[
    'startDate', 'endDate', 'lblStartDate', 'lblEndDate', 'cmbStartTime', 'cmbEndTime',
    'lblStartTime', 'lblEndTime',
    'txtTrader', 'txtSymbol', 'txtQuantity', 'txtPrice', 'txtMMID', 'txtRUXA', 'txtRepCode',
    'txtParentAccount', 'txtTKID', 'txtAccountType', 'txtLiquidityIndicator', 'txtUnderlyer',
    'txtOrderType', 'txtTIF',
    'lblTrader', 'lblSymbol', 'lblQuantity', 'lblPrice', 'lblMMID', 'lblOnBehalfOf', 'lblRepCode',
    'lblParentAccount', 'lblTKID', 'lblAccountType', 'lblLiquidityIndicator', 'lblUnderlyer',
    'lblOrderType', 'lblTIF',
    'cmbSolicited', 'cmbFirm', 'cmbOffice', 'cmbBuySell', 'cboMarkets',
    'lblSolicited', 'lblFirm', 'lblOffice', 'lblBuySell', 'lblMarkets',
    'Frame1', 'optBuy', 'optSell', 'optShortSell', 'optActionAll', 'optActionAllSales',
    'optBuyToOpen', 'optBuyToClose', 'optSellToOpen', 'optSellToClose',
    'Frame2', 'optMarketAll', 'optSOES', 'optSNET', 'optISLD', 'optNONE', 'optNYSE', 'optINCA',
    'Frame3', 'optDBCurrent', 'optDBBackup', 'optDBHistoric',
    'cmdReset', 'cmdExit',
    'cmdTrade', 'cmdTicket', 'cmdPendingOrders', 'cmdLiquidity', 'cmdPNL', 'cmdGross',
    'cmdCommission', 'cmdShortPulls', 'cmdOvernight', 'cmdHalted',
    'mnuTrader', 'mnuTrades', 'mnuAwayTrades', 'mnuOrders', 'mnuPending', 'mnuPL', 'mnuGrossPL',
    'mnuCommissions', 'mnuLiquidity', 'mnuAggLiquidity', 'mnuOvernightStock',
    'mnuOvernightTrader',
    'mnuViolations', 'mnuOneShare', 'mnuHalted', 'mnuMargin', 'mnuErrViolateOpen', 'mnuOvernight',
    'mnuFutures', 'mnuFutCharges']);
