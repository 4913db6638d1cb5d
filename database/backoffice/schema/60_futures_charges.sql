-- Futures charges: one row per trader, trade date, product and rate, with
-- the commission, the NFA fee and the marked profit or loss (MPNL).
create table tblFutCharges (
    ChargeID   integer generated always as identity primary key,
    TradeDate  date not null,
    TraderId   qb_id not null check (length(TraderId) <= 8),
    Product    varchar(10) not null,
    rate       numeric(12, 4) not null,
    Quantity   integer not null,
    Commission numeric(19, 4) not null,
    NFAFee     numeric(19, 4) not null,
    MPNL       numeric(19, 4) not null
);
create index tblFutCharges_Trader on tblFutCharges (TraderId, TradeDate);

-- (A type of its own: a result column and a parameter share a name.)
create type FutChargeRow as (TradeDate date, TraderId varchar(8), rate numeric, Quantity bigint,
                             Commission numeric, NFAFee numeric, TotalCharges numeric,
                             MPNL numeric);

-- The trader's charges per trade date and rate on the days startDate to
-- endDate.
create function usp_GetFutCommissions(TraderID varchar(8), startDate timestamp, endDate timestamp)
returns setof FutChargeRow
language sql stable as $$
    select c.TradeDate, min(c.TraderId)::varchar, c.rate, sum(c.Quantity), sum(c.Commission),
           sum(c.NFAFee), sum(c.Commission + c.NFAFee), sum(c.MPNL)
    from tblFutCharges c
    where c.TraderId = btrim($1)::qb_id
      and c.TradeDate >= $2::date and c.TradeDate <= $3::date
    group by c.TradeDate, c.rate
    order by c.TradeDate, c.rate
$$;
