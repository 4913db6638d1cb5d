-- Procedures of the text reports on the trading database.

-- The liquidity report's recent part: nothing for a trader outside the
-- administrator's offices.
create function UAD_ECN_Volume_Intraday(p_trader varchar(8), p_admin varchar(20),
                                        p_first varchar(10), p_last varchar(10))
returns table (date date, market varchar(6), liq varchar(1), shares bigint)
language sql stable as $$
    select v.* from qb_ecn_volume(p_trader, p_first, p_last) v
    where exists (select 1 from tblUser u
                  join tblOfficePrivilege p on p.AccountCode = u.AccountCode
                  where u.TraderID = p_trader::qb_id and p.adminUser = p_admin::qb_id)
$$;

-- Realised P&L per symbol. A position is a trader's executions in one symbol
-- on one day that net to no shares; it closes at its last execution. Each
-- filter applies only when given: symbol, trader, closing day from start to
-- end (whole days), the position's bought shares.
create function UAD_GetSymbolPNL_V2(p_symbol varchar(35), p_trader varchar(8),
                                    p_start timestamp, p_end timestamp, p_shares integer)
returns table (posSymbol varchar(35), PNL numeric)
language sql stable as $$
    with positions as (
        select e.TraderID, e.Symbol, max(e.ExecTime) as closed,
               sum(case when e.Action in ('B', 'F', 'C') then e.Shares else 0 end) as bought,
               sum(case when e.Action in ('B', 'F', 'C') then -e.Shares else e.Shares end
                   * e.Price) as pnl
        from tblExecutions e
        where (p_trader is null or e.TraderID = p_trader::qb_id)
          and (p_symbol is null or e.Symbol = p_symbol::qb_id)
          and (p_start is null or e.ExecTime >= p_start::date)
          and (p_end is null or e.ExecTime < p_end::date + 1)
        group by e.TraderID, e.Symbol, e.ExecTime::date
        having sum(case when e.Action in ('B', 'F', 'C') then e.Shares else -e.Shares end) = 0
    )
    select p.Symbol::varchar, sum(p.pnl)
    from positions p
    where p_shares is null or p.bought = p_shares
    group by p.Symbol
    order by p.Symbol, p.Symbol collate "C"
$$;

-- Gross P&L per day of a trader's commission rows, then one totals row. The
-- ticket average is the P&L per 1000 shares executed (0 without shares).
create function USP_UAD_GetTraderGrossPNL(TraderID varchar(8), startDate timestamp,
                                          endDate timestamp, out return_value integer,
                                          out days refcursor, out totals refcursor)
language plpgsql as $$
begin
    open days for
        select c.traderID::varchar as traderID, c.commDate, c.execQuantity,
               c.PNL::numeric as PNL, c.MPNL::numeric as MPNL,
               case when c.execQuantity = 0 then 0
                    else round(c.PNL * 1000 / c.execQuantity, 4) end as ticketAvg
        from tblCommissionCalc c
        where c.traderID = USP_UAD_GetTraderGrossPNL.TraderID::qb_id
          and c.commDate between startDate and endDate
        order by c.commDate;
    open totals for
        select sum(c.execQuantity)::integer as quantity, sum(c.PNL) as sumPNL,
               sum(c.MPNL) as sumMPNL,
               case when coalesce(sum(c.execQuantity), 0) = 0 then 0
                    else round(sum(c.PNL) * 1000 / sum(c.execQuantity), 4) end
                   as ticketAvg
        from tblCommissionCalc c
        where c.traderID = USP_UAD_GetTraderGrossPNL.TraderID::qb_id
          and c.commDate between startDate and endDate
        having count(*) > 0;
    return_value := 0;
end $$;

-- Every holder of an open position in the symbol (as given, untrimmed),
-- with the principal (shares times price) and the trader's e-mail address.
create function usp_UADFirmOpenPosition_V2(p_symbol varchar(35))
returns table (TraderID varchar(8), Symbol varchar(35), Shares integer,
               Principal qb_money, Email varchar(100))
language sql stable as $$
    select o.openTrader::varchar, o.openSymbol::varchar, o.quantity, o.quantity * o.price,
           c.Email
    from tblOpenPositions o
    left join tblTraderCompany c on c.TraderID = o.openTrader
    where o.openSymbol = p_symbol::qb_id
    order by o.openTrader collate "C"
$$;
