-- Demo rows of the positions window: stocks and options on MSFT held by
-- traders of every office, a few large quantities, short positions, and
-- positions of OUTSIDER (an office the demo administrators do not see).

insert into tblOpenPositions (openTrader, openSymbol, UnderLier, quantity, price) values
    ('ALICE', 'MSFT', null, 1500, 412.35),
    ('ALICE', 'MSFT260116C400', 'MSFT', 25, 14.8),
    ('BOB', 'MSFT', null, -400, 415.1),
    ('BOB', 'IBM', null, 2500, 221.0625),
    ('BOB', 'MSFT260116P380', 'MSFT', 10, 6.25),
    ('CAROL', 'AAPL', null, 12000, 228.5),
    ('CAROL', 'MSFT260116C400', 'MSFT', -5, 12.8),
    ('DAVE', 'IBM', null, 300, 219.75),
    ('ERIN', 'TSLA', null, 40000, 251.2),
    ('ERIN', 'MSFT', null, 750, 0.5),
    ('FRANK', 'AAPL', null, -1200, 229.1),
    ('GRACE', 'MSFT', null, 100, 410),
    ('HEIDI', 'MSFT260116C420', 'MSFT', 40, 3.15),
    ('OUTSIDER', 'MSFT', null, 900, 411.9),
    ('OUTSIDER', 'MSFT260116C400', 'MSFT', 20, 14.55)
on conflict (openTrader, openSymbol) do nothing;
