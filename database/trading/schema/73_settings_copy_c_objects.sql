-- The account editor's buttons of the single-id wizard and of the order
-- report header file.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'cmdNewUserWizard', 'cmdReportHeader']);
