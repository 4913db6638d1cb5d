-- Demo rows of the trade list's actions: the second executor on a loopback
-- address of its own, today's open orders on both executors and one with
-- none (Cancel names it), and a complex order's two legs, which Move Trade
-- refuses. No executor listens in the demo: Cancel and Kill report that the
-- connection was not established.
update tblExecutors set Address = '127.0.0.2' where Executor = 2;

insert into tblTickets (tkUser, OnBehalfOf, tkSymbol, tkAction, tkQuantity, tkPrice,
                        tkEnteredDate, tkMarket, tkPref, tkTIF, tkOrderType, tkPriceType,
                        Executor)
values ('BOB', null, 'MSFT', 'S', 300, 23.40, current_date + time '10:05:00', 'ISLD', 'NSDQ',
        99999, 'Limit', 'LMT', 2),
       ('CAROL', null, 'IBM', 'B', 100, 28.10, current_date + time '11:30:00', 'NYSE', 'NYSE',
        99999, 'Limit', 'LMT', 2),
       ('ERIN', null, 'PENNY', 'B', 2000, 0.4300, current_date + time '12:15:00', 'ARCA',
        'ARCX', 99999, 'Limit', 'LMT', null);

insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime, LegID, SecurityType, Underlyer)
values (1, 520001, 5, 3.20, 'CBOE', 'CAROL', 'IBM 260320C150', 'BO', 'CBOE', 'A',
        current_date + time '13:40:00', 1, 'Options', 'IBM'),
       (1, 520001, 5, 1.10, 'CBOE', 'CAROL', 'IBM 260320C160', 'SO', 'CBOE', 'A',
        current_date + time '13:40:00', 2, 'Options', 'IBM');
