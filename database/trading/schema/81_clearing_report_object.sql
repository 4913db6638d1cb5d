-- The Reports window's Clearing menu item, in the privilege that shows the
-- window whole.
select ua2_define_privilege('Trades and Reports', 'frmTrade', array['mnuClearing']);
