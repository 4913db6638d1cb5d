-- Demo rows of the trade and order list in the historic database: the demo
-- traders' account fields, trades, away trades and tickets of the past
-- days: the three the trading database also keeps, as it keeps them, and the
-- days four to fourteen back.

insert into tblUser (TraderID, Firm, RepCode, ClassCode, ParentAccount) values
    ('ALICE', 'QBTR', 'A01', 'EQ', 'PARENT1'), ('BOB', 'QBTR', 'A01', 'EQ', 'PARENT1'),
    ('CAROL', 'KSTR', 'C07', 'OPT', 'PARENT2'), ('ERIN', 'TALV', 'E02', 'EQ', null),
    ('GRACE', 'ORWD', 'G11', 'FUT', 'PARENT3');

insert into tblExecutors (Executor, Address) values (1, '127.0.0.1'), (2, '127.0.0.1');

select pg_temp.qb_demo_trade_days(1, 3);

insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, AccType, Commission, OnBehalfOf,
                           IsUnsolicited, Capacity, LiquidityFlag, ExecBroker, Route)
select 1, 400000 + d * 1000 + n * 10 + k, 100 * (1 + (n + d + k) % 5), 20 + n * 3.125 + k * 0.25,
       s.mmid, t.id, s.sym, case when k = 0 then 'B' else 'S' end, s.market,
       case when (n + k) % 2 = 0 then 'A' else 'R' end,
       current_date - d + time '10:05' + (n * 11 + k * 47 + length(t.id)) * interval '1 minute',
       1 + n % 3, round((1 + n % 3) * 0.75, 2), null, 'N', 'A',
       case when k = 0 then 'ADD' else null end, null, case when n = 1 then 'SMART' else null end
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join (values (1, 'MSFT', 'ISLD', 'NSDQ'), (2, 'IBM', 'NYSE', 'NYSE')) as s (n, sym, market, mmid)
 cross join generate_series(4, 14) as d
 cross join generate_series(0, 1) as k;

insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, OnBehalfOf)
values (1, 410001, 300, 40.10, 'NSDQ', 'OUTX1', 'AAPL', 'B', 'ISLD', 'A',
        current_date - 5 + time '10:02:13', 'ALICE'),
       (-999, 0, 250, 32.80, 'HBRX', 'BOB', 'XOM', 'B', 'AWAY', 'A',
        current_date - 6 + time '12:30:45', null);

insert into tblTickets (tkUser, OnBehalfOf, tkSymbol, tkAction, tkQuantity, tkPrice,
                        tkEnteredDate, tkMarket, tkPref, tkTIF, tkCancelTime, tkQuantityExecuted,
                        tkQuantityCancelled, tkExchReference, ExecBroker, Route, Executor)
select t.id, null, 'MSFT', 'B', 300, 22.5 + d * 0.1,
       current_date - d + time '09:40' + length(t.id) * interval '1 minute', 'ISLD', 'NSDQ',
       99999, case when d % 2 = 0 then current_date - d + time '16:00' else null end,
       case when d % 2 = 0 then 200 else 300 end, case when d % 2 = 0 then 100 else 0 end,
       'H' || d, null, 'SMART', 1
  from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN'), ('GRACE')) as t (id)
 cross join generate_series(4, 14) as d;

