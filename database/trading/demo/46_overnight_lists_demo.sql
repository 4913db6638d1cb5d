-- Demo rows of the overnight lists: short positions with the shares
-- available, error, violation and buy-in positions, and the overnight
-- positions of both sides with matching, duplicated, mismatched and
-- case-differing accounts (ALICE in MSFT; IBM for the symbol window).

insert into tblShortAvailability (Symbol, Available) values
    ('MSFT', 25000), ('AAPL', 600), ('MSFT260116C400', 0);

insert into tblOpenPositions (openTrader, openSymbol, quantity, price, ErrorViolation, oldacct,
                              PandL) values
    ('ALICE', 'QQQ', 200, 480.125, 'E', '3QB00101', -1234.5),
    ('BOB', 'GE', -150, 170.3, 'E', '3QB00102', 0.5),
    ('CAROL', 'TSLA', -300, 252.75, 'V', '3QB00201', -98.25),
    ('DAVE', 'NVDA', 1500, 121.4, 'B', '3QB00301', 2310)
on conflict (openTrader, openSymbol) do nothing;

insert into tblOvernightPositions (NewAcct, oldacct, action, Stock, shares, price, TraderId) values
    ('3QB00101', '1A0101', 'B', 'MSFT', 1500, 412.35, 'ALICE'),
    ('3QB00101', '1A0101', 'S', 'MSFT', 200, 415.1, 'ALICE'),
    ('3QB00101', '1A0101', 'B', 'IBM', 100, 221.06, 'ALICE'),
    ('3qb00101', '1A0101', 'B', 'AAPL', 50, 228.5, 'ALICE'),
    ('3QB00102', '1A0102', 'SS', 'IBM', 400, 219.75, 'BOB'),
    ('3QB00701', '1A0701', 'B', 'IBM', 900, 220.1, 'GRACE');

insert into tblCSSOvernightPositions (NewAcct, traderaccount, action, Symbol, shares, quotebid,
                                      addname1, TraderId) values
    ('3QB00101', 'QB-0101', 'B', 'MSFT', 1000, 412.3, 'ALICE ADAMS', 'ALICE'),
    ('3QB00101', 'QB-0101', 'B', 'MSFT', 500, 412.3, 'ALICE ADAMS', 'ALICE'),
    ('3QB00101', 'QB-0101', 'B', 'IBM', 120, 221, 'ALICE ADAMS', 'ALICE'),
    ('3QB00101', 'QB-0101', 'B', 'AAPL', 50, 228.4, 'ALICE ADAMS', 'ALICE'),
    ('3QB00102', 'QB-0102', 'SS', 'IBM', 400, 219.7, 'BOB BAKER', 'BOB'),
    ('3QB00701', 'QB-0701', 'B', 'IBM', 900, 220, 'GRACE GREEN', 'GRACE'),
    ('3QB09901', 'QB-9901', 'B', 'IBM', 700, 220, 'OUTSIDE TRADER', 'OUTSIDER');
