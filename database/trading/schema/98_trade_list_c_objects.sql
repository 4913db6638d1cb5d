-- The rights the trade and order list asks for.
select ua2_define_privilege('Trades and Reports', 'frmTradeList', array[
    'cmdBreak', 'cmdMove', 'cmdKillOrder']);
