-- Demo price history: the last 20 weekdays of the symbols the demo corporate
-- actions name.
insert into tblPriceHistory (Symbol, TradeDate, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume)
select s.Symbol, d::date, s.Base + n, s.Base + n + 1.5, s.Base + n - 1.25, s.Base + n + 0.5,
       100000 + n * 1000
  from (values ('LUMQ', 84.00), ('BRVX', 3.20), ('HALO', 41.50), ('TRNQ', 12.75)) s (Symbol, Base),
       generate_series(current_date - 28, current_date - 1, interval '1 day') with ordinality g (d, n)
 where extract(isodow from d) < 6;
