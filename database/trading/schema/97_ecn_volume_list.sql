-- The ECN volume list: a trader's executed quantity per market, charge type
-- and liquidity flag between two moments; nothing for a trader outside the
-- administrator's offices. Markets that bill by liquidity call their A and R
-- rows "Non-Billable" and "Billable".
create function usp_KRAdmin_ECN_Volume_Trader(Traderid varchar(8), time1 timestamp,
                                              time2 timestamp, userid varchar(15))
returns table (ECN varchar(6), chargeType varchar(12), ecnLiquidity varchar(1), Quantity bigint)
language sql stable as $$
    select v.* from (
    select coalesce(e.Market, '')::varchar(6) as ECN,
           (case when b.Market is not null and e.Liquidity = 'A' then 'Non-Billable'
                 when b.Market is not null and e.Liquidity = 'R' then 'Billable'
                 when e.Liquidity = 'A' then 'Add'
                 when e.Liquidity = 'R' then 'Remove'
                 else 'None' end)::varchar(12) as chargeType,
           coalesce(e.Liquidity, '')::varchar(1) as ecnLiquidity, sum(e.Shares) as Quantity
    from tblExecutions e
    left join tblBillingMarkets b on b.Market = e.Market
    where e.TraderID = btrim($1)::qb_id
      and e.ExecTime >= $2 and e.ExecTime <= $3
      and qb_admin_sees_trader(e.TraderID, $4::qb_id)
    group by 1, 2, 3) v
    order by v.ECN collate "C", v.chargeType collate "C", v.ecnLiquidity collate "C"
$$;
