-- The liquidity report's historic part. The administrator is accepted for
-- the call's shape; the back-office database holds no offices to check.
create function UAD_ECN_Volume_Historical(p_trader varchar(8), p_admin varchar(20),
                                          p_first varchar(10), p_last varchar(10))
returns table (date date, market varchar(6), liq varchar(1), shares bigint)
language sql stable as $$
    select * from qb_ecn_volume(p_trader, p_first, p_last)
$$;
