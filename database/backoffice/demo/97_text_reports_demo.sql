-- Demo rows of the text reports in the historic database: executions and
-- short-sale violations of the two weeks before today.

insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, Market, Liquidity,
                           ExecTime)
select 1, 100 * (1 + (n + d) % 7), 10 + ((n * 13 + d) % 40) / 4.0 + k * ((n + d) % 5 - 2) * 0.25, t.id, s.sym,
       case when k = 0 then 'B' else 'S' end, s.market, case when (n + d) % 3 = 0 then 'R' else 'A' end,
       current_date - d + time '09:30' + (n * 7 + k * 30) * interval '1 minute'
from (values ('ALICE'), ('BOB'), ('CAROL'), ('ERIN')) as t (id)
cross join (values (1, 'ABC', 'ARCA'), (2, 'XYZ', 'ISLD'), (3, 'HALT', 'NYSE')) as s (n, sym, market)
cross join generate_series(1, 14) as d
cross join generate_series(0, 1) as k
where extract(isodow from current_date - d) < 6;

insert into tblShortSaleViolations (TraderID, Symbol, ShortSaleTime, Shares, PNL, ShortPrice,
                                    CoverPrice)
select t.id, 'XYZ', current_date - d + time '14:05:09', 100 * (1 + d % 5), (d % 4 - 1) * 12.5,
       20 + d / 4.0, 20 + d / 4.0 + (1 - d % 4) * 0.125
from (values ('ALICE'), ('BOB')) as t (id)
cross join generate_series(2, 14, 2) as d;
