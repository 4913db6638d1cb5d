-- The trades and tickets of the demo traders on the days first_day to
-- last_day back (0 is today). Both demo databases load this file: the
-- trading database keeps today and the three days before, the historic
-- database every past day, so the days both hold are the same rows in each,
-- whichever the trade list's date rule reads them from. Made for the load's
-- session only.
create function pg_temp.qb_demo_trade_days(first_day integer, last_day integer)
returns void language sql as $$
-- Trades: two a day per trader and symbol.
insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, AccType, Commission, OnBehalfOf,
                           IsUnsolicited, Capacity, LegID, LiquidityFlag, LastMarket,
                           ExtLiquidityInfo, ExecutorTimeStamp, ExecBroker, Route, SecurityType,
                           Underlyer)
select 1, 500000 + d * 1000 + n * 10 + k, 100 * (1 + (n + d + k) % 5),
       case when s.sym = 'PENNY' then 0.4375 else 20 + n * 3.125 + k * 0.25 end, s.mmid, t.id,
       s.sym, case when k = 0 then 'B' when n % 2 = 0 then 'S' else 'T' end, s.market,
       case when (n + k) % 2 = 0 then 'A' else 'R' end,
       current_date - d + time '09:35' + (n * 11 + k * 47 + length(t.id)) * interval '1 minute',
       1 + n % 3, round((1 + n % 3) * 0.75, 2), null, case when k = 1 then 'Y' else 'N' end,
       case when n % 2 = 0 then 'A' else 'P' end, 0,
       case when k = 0 then 'ADD' else null end, case when k = 0 then s.market else null end,
       null, case when k = 0 then current_date - d + time '09:35:00.250' else null end,
       case when n = 2 then 'HBRX' else null end, case when n <> 3 then 'SMART' else null end,
       'Equities', null
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join (values (1, 'MSFT', 'ISLD', 'NSDQ'), (2, 'IBM', 'NYSE', 'NYSE'),
                    (3, 'PENNY', 'ARCA', 'ARCX')) as s (n, sym, market, mmid)
 cross join generate_series(first_day, last_day) as d
 cross join generate_series(0, 1) as k;

-- An outside trader's trades through ALICE, away trades, and BOB's one-share
-- trade of yesterday (not among the one-share violations, which are today's).
insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, OnBehalfOf, ExecBroker, Route)
select executor, orderid, shares, price, mmid, trader, symbol, action, market, liquidity,
       current_date - day + at, onbehalf, broker, route
  from (values (0, 1, 510001, 300, 41.50, 'NSDQ', 'OUTX1', 'AAPL', 'B', 'ISLD', 'A',
                time '10:02:13', 'ALICE', 'LKVW', 'DIRECT'),
               (1, 1, 510002, 300, 41.75, 'NSDQ', 'OUTX1', 'AAPL', 'S', 'ISLD', 'R',
                time '14:48:01', 'ALICE', null, null),
               (0, 1, 510003, 900, 7.10, 'ARCX', 'OUTX2', 'F', 'B', 'ARCA', 'A',
                time '11:15:00', null, null, null),
               (0, -999, 0, 250, 33.20, 'HBRX', 'BOB', 'XOM', 'B', 'AWAY', 'A',
                time '12:30:45', null, 'HBRX', null),
               (2, -999, 0, 400, 18.05, 'LKVW', 'ERIN', 'T', 'S', 'AWAY', null,
                time '15:10:00', null, null, null),
               (1, 1, 520005, 1, 30.05, 'NSDQ', 'BOB', 'CSCO', 'B', 'ISLD', 'A',
                time '10:00:00', null, null, null))
       as o (day, executor, orderid, shares, price, mmid, trader, symbol, action, market,
             liquidity, at, onbehalf, broker, route)
 where day between first_day and last_day;

-- Tickets: orders of each trader and symbol, filled, partly cancelled or
-- killed, and a few still open.
insert into tblTickets (tkUser, OnBehalfOf, tkLinkId, tkCancelLinkId, tkSymbol, tkAction,
                        tkQuantity, tkPrice, tkEnteredDate, tkMarket, tkPref, AccType,
                        IsUnsolicited, Capacity, Commission, tkTIF, tkCancelTime,
                        tkQuantityExecuted, tkQuantityCancelled, tkQuantityKilled,
                        tkExchReference, LegID, tkOrderType, tkPriceType, ExecutorTimeStamp,
                        ExecBroker, Route, Executor)
select t.id, null, n * 100 + d, case when o = 1 then n * 100 + d + 1 else 0 end, s.sym,
       case when o = 0 then 'B' else 'S' end, 100 * (2 + (n + d) % 4),
       case when s.sym = 'PENNY' then 0.4400 else 20 + n * 3.125 end,
       current_date - d + time '09:31' + (n * 13 + o * 29 + length(t.id)) * interval '1 minute',
       s.market, s.mmid, 1 + n % 3, case when o = 1 then 'Y' else 'N' end, 'A',
       round((1 + n % 3) * 0.5, 2), case when o = 0 then 99999 else 60 end,
       case when o = 1 then current_date - d + time '15:59:30' else null end,
       case when o = 0 then 100 * (2 + (n + d) % 4) else 100 end,
       case when o = 1 then 100 * (1 + (n + d) % 4) - 100 else 0 end,
       case when o = 1 and n = 3 then 100 else 0 end,
       'X' || (n * 1000 + d * 10 + o), 0, 'Limit', 'LMT',
       case when o = 0 then current_date - d + time '09:31:00.100' else null end,
       case when n = 2 then 'HBRX' else null end, case when n <> 3 then 'SMART' else null end,
       1 + o
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join (values (1, 'MSFT', 'ISLD', 'NSDQ'), (2, 'IBM', 'NYSE', 'NYSE'),
                    (3, 'PENNY', 'ARCA', 'ARCX')) as s (n, sym, market, mmid)
 cross join generate_series(first_day, last_day) as d
 cross join generate_series(0, 1) as o;
$$;
