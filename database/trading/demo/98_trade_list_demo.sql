-- Demo rows of the trade and order list: account fields of the demo
-- traders, trades, away trades, tickets and pending orders (one of them an
-- old good-till-cancelled order) of today and the three days before, some
-- by an outside trader through a demo trader, with NULLs in the optional
-- columns. The historic database holds the past days, these three among
-- them. qb_shift_demo_dates moves them to the present when the demo reuses a
-- database built earlier.

update tblUser u set RepCode = r.rep, ClassCode = r.cls, ParentAccount = r.parent
  from (values ('ALICE', 'A01', 'EQ', 'PARENT1'), ('BOB', 'A01', 'EQ', 'PARENT1'),
               ('CAROL', 'C07', 'OPT', 'PARENT2'), ('ERIN', 'E02', 'EQ', null),
               ('GRACE', 'G11', 'FUT', 'PARENT3')) as r (id, rep, cls, parent)
 where u.TraderID = r.id;

insert into tblExecutors (Executor, Address) values (1, '127.0.0.1'), (2, '127.0.0.1');

-- Trades and tickets of today and the three days before
-- (98_trade_list_a_days_demo.sql).
select pg_temp.qb_demo_trade_days(0, 3);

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

