-- The text reports' tables and procedures that the trading and the historic
-- back-office databases share; the back-office database loads this same file.

-- Short sales the platform recorded as violations.
create table tblShortSaleViolations (
    ViolationID   integer generated always as identity primary key,
    TraderID      qb_id not null check (length(TraderID) <= 8),
    Symbol        qb_id not null check (length(Symbol) <= 35),
    ShortSaleTime timestamp not null,
    Shares        integer not null,
    PNL           qb_money not null default 0,
    ShortPrice    qb_money not null,
    CoverPrice    qb_money not null
);
create index tblShortSaleViolations_Trader on tblShortSaleViolations (TraderID, ShortSaleTime);

-- A trader's violations whose short sale falls on the days first to last
-- ("MM/DD/YYYY"), oldest first.
create function UA_GetShortSaleViolations(p_trader varchar(8), p_first varchar(10),
                                          p_last varchar(10))
returns table (trader varchar(8), symbol varchar(35), ShortSaleTime timestamp, shares integer,
               PNL numeric, ShortPrice numeric, CoverPrice numeric)
language sql stable as $$
    select v.TraderID::varchar, v.Symbol::varchar, v.ShortSaleTime, v.Shares, v.PNL,
           v.ShortPrice, v.CoverPrice
    from tblShortSaleViolations v
    where v.TraderID = p_trader::qb_id
      and v.ShortSaleTime >= to_date(p_first, 'MM/DD/YYYY')
      and v.ShortSaleTime < to_date(p_last, 'MM/DD/YYYY') + 1
    order by v.ShortSaleTime, v.ViolationID
$$;

-- A trader's executed shares per day, market and liquidity flag on the days
-- first to last ("MM/DD/YYYY").
create function qb_ecn_volume(p_trader varchar(8), p_first varchar(10), p_last varchar(10))
returns table (date date, market varchar(6), liq varchar(1), shares bigint)
language sql stable as $$
    select e.ExecTime::date, e.Market, e.Liquidity, sum(e.Shares)
    from tblExecutions e
    where e.TraderID = p_trader::qb_id
      and e.ExecTime >= to_date(p_first, 'MM/DD/YYYY')
      and e.ExecTime < to_date(p_last, 'MM/DD/YYYY') + 1
    group by 1, 2, 3
    order by e.ExecTime::date, e.Market collate "C", e.Liquidity collate "C"
$$;
