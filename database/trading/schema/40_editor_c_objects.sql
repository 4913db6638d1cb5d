-- The account editor's rights that the object catalogue does not hold yet:
-- the overview rows, the Links and RUXA sections and the two inner frames of
-- Adjust Fees.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'fraRUXA', 'txtTraderName', 'txtOldAccount', 'txtOldBranch', 'txtOldRepCode', 'txtPhone',
    'txtEmail', 'txtOfficeName', 'txtTraderBP', 'txtTraderEq', 'txtTraderReq', 'lblSourceTraderId',
    'lvOverview', 'treeUserSettings', 'Frame4', 'frmRebates']);
