-- Demo rows of the violation lists and the rebate window: today's margin
-- calls over several traders, offices and branches (ALICE's account again on
-- a later, non-adjacent row), one-share executions of today by the firm's
-- traders and by OUTX1, a trader of no office, and more rebate uploads.

insert into tblMarginCalls (TraderID, SISAccount, Branch, Type, Amount, TradeDate, Description) values
    ('BOB', '4BO10002', 'NY2', 'HOUSE', 1875.40, current_date, 'House maintenance call'),
    ('CAROL', '4CA20003', 'CH1', 'FED', 22000, current_date, 'Reg T call'),
    ('GRACE', '4GR40007', 'MI1', 'EXCH', 640.25, current_date, 'Exchange minimum call'),
    ('ALICE', '4AL10001', 'NY1', 'DAY', 15000, current_date, 'Day-trading call'),
    ('DAVE', '4DA20004', 'CH1', 'HOUSE', 980, current_date - 1, 'House call (yesterday)');

insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, Action,
                           Market, Liquidity, ExecTime)
values (1, 520001, 1, 187.25, 'NSDQ', 'ALICE', 'AAPL', 'B', 'ISLD', 'A',
        current_date + time '09:31:07'),
       (1, 520002, 1, 411.10, 'ARCX', 'CAROL', 'MSFT', 'T', 'ARCA', 'R',
        current_date + time '10:15:42'),
       (1, 520003, 1, 52.40, 'NSDQ', 'OUTX1', 'INTC', 'S', 'ISLD', 'A',
        current_date + time '11:02:00'),
       (1, 520004, 1, 139.95, 'NYSE', 'ERIN', 'IBM', 'S', 'NYSE', 'A',
        current_date + time '14:48:19');
-- BOB's one-share trade of yesterday: 98_trade_list_a_days_demo.sql.

insert into tblFirmAdjustments (SWAccount, TraderID, Kind, Amount, Reason, EnteredAt, UploadDate)
values ('4AL10001', 'ALICE', 'DIVO', 25, 'Dividend rebate June', localtimestamp - interval '2 days',
        null),
       ('4AL10001', 'ALICE', 'DIVO', 42.125, 'Dividend rebate March', '2026-03-27 11:00',
        '2026-03-31 18:00'),
       ('4BO10002', 'BOB', 'DIVO', 12.5, 'Dividend rebate June', localtimestamp - interval '1 day',
        null);
