-- Futures charges of ALICE and BOB today and tomorrow (the Reports window's
-- default days) and a week back; two rates on one day give two rows.
insert into tblFutCharges (TradeDate, TraderId, Product, rate, Quantity, Commission, NFAFee, MPNL)
values (current_date, 'ALICE', 'ES', 0.85, 1200, 1020, 24, -1250.5),
       (current_date, 'ALICE', 'NQ', 0.85, 300, 255, 6, 310.25),
       (current_date, 'ALICE', 'CL', 1.25, 40, 50, 0.8, 75),
       (current_date + 1, 'ALICE', 'ES', 0.85, 1500, 1275, 30, 2200),
       (current_date - 7, 'ALICE', 'ES', 0.85, 100, 85, 2, -40),
       (current_date, 'BOB', 'ES', 0.95, 60, 57, 1.2, 12.5);
