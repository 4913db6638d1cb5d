-- Demo rows of the trade and order list: account fields of the demo
-- traders, trades, away trades, tickets and pending orders (one of them an
-- old good-till-cancelled order) of today and the three days before, some
-- by an outside trader through a demo trader, with NULLs in the optional
-- columns. Older days are in the historic database. qb_shift_demo_dates
-- moves them to the present when the demo reuses a database built earlier.

update tblUser u set RepCode = r.rep, ClassCode = r.cls, ParentAccount = r.parent
  from (values ('ALICE', 'A01', 'EQ', 'PARENT1'), ('BOB', 'A01', 'EQ', 'PARENT1'),
               ('CAROL', 'C07', 'OPT', 'PARENT2'), ('ERIN', 'E02', 'EQ', null),
               ('GRACE', 'G11', 'FUT', 'PARENT3')) as r (id, rep, cls, parent)
 where u.TraderID = r.id;

insert into tblExecutors (Executor, Address) values (1, '127.0.0.1'), (2, '127.0.0.1');

-- Trades: two a day per trader and symbol, today and three days back.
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
       case when n = 2 then 'GSCO' else null end, case when n <> 3 then 'SMART' else null end,
       'Equities', null
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join (values (1, 'MSFT', 'ISLD', 'NSDQ'), (2, 'IBM', 'NYSE', 'NYSE'),
                    (3, 'PENNY', 'ARCA', 'ARCX')) as s (n, sym, market, mmid)
 cross join generate_series(0, 3) as d
 cross join generate_series(0, 1) as k;

-- An outside trader's trades through ALICE, and away trades.
insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, OnBehalfOf, ExecBroker, Route)
values (1, 510001, 300, 41.50, 'NSDQ', 'OUTX1', 'AAPL', 'B', 'ISLD', 'A',
        current_date + time '10:02:13', 'ALICE', 'MSCO', 'DIRECT'),
       (1, 510002, 300, 41.75, 'NSDQ', 'OUTX1', 'AAPL', 'S', 'ISLD', 'R',
        current_date - 1 + time '14:48:01', 'ALICE', null, null),
       (1, 510003, 900, 7.10, 'ARCX', 'OUTX2', 'F', 'B', 'ARCA', 'A',
        current_date + time '11:15:00', null, null, null),
       (-999, 0, 250, 33.20, 'GSCO', 'BOB', 'XOM', 'B', 'AWAY', 'A',
        current_date + time '12:30:45', null, 'GSCO', null),
       (-999, 0, 400, 18.05, 'MSCO', 'ERIN', 'T', 'S', 'AWAY', null,
        current_date - 2 + time '15:10:00', null, null, null);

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
       case when n = 2 then 'GSCO' else null end, case when n <> 3 then 'SMART' else null end,
       1 + o
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join (values (1, 'MSFT', 'ISLD', 'NSDQ'), (2, 'IBM', 'NYSE', 'NYSE'),
                    (3, 'PENNY', 'ARCA', 'ARCX')) as s (n, sym, market, mmid)
 cross join generate_series(0, 3) as d
 cross join generate_series(0, 1) as o;

-- Open orders: today's, an outside trader's on behalf of BOB, and an old
-- good-till-cancelled one that the backup copy keeps.
insert into tblTickets (tkUser, OnBehalfOf, tkSymbol, tkAction, tkQuantity, tkPrice,
                        tkEnteredDate, tkMarket, tkPref, tkTIF, tkOrderType, tkPriceType,
                        Executor)
values ('ALICE', null, 'MSFT', 'B', 500, 23.10, current_date + time '09:45:10', 'ISLD', 'NSDQ',
        99999, 'Limit', 'LMT', 1),
       ('OUTX1', 'BOB', 'IBM', 'S', 200, 29.95, current_date + time '10:20:00', 'NYSE', 'NYSE',
        99999, 'Limit', 'LMT', 1),
       ('CAROL', null, 'PENNY', 'B', 5000, 0.4100, current_date - 20 + time '09:30:05', 'ARCA',
        'ARCX', 99996, 'Limit', 'LMT', 2);

