-- Four weeks of daily commission rows (weekdays up to today) for five demo
-- traders, and a Reports window without a few rights for the second demo
-- administrator.

insert into tblCommissionCalc (traderID, commDate, execQuantity, commRate, feeISLD, feeSOES,
                               feeSNET, feeECN, feeNYSE, isldCancels, soesCancels, snetCancels,
                               nyseCancels, PNL, MPNL, feesAH, feeViolations, feeOther, SecTax,
                               Account, execQuantityAH, feeREDI, feeINCA, feeARCA, feeMKXT,
                               feeBTRD, rebateMKXT)
select t.id, d.day,
       q.qty, t.rate,
       round(q.qty * 0.0030, 2), round(q.qty * 0.0010, 2), round(q.qty * 0.0005, 2),
       round(q.qty * 0.0025, 2), round(q.qty * 0.0008, 2),
       (q.n % 3) * 0.25, (q.n % 2) * 0.10, 0, (q.n % 5) * 0.05,
       round((((q.n * 37) % 200) - 80) * t.scale, 2), round((((q.n * 53) % 150) - 60) * t.scale, 2),
       round(q.qtyAH * 0.0035, 2), case when q.n % 11 = 0 then 5 else 0 end, 1.50,
       round(q.qty * 0.000022 * 40, 2), t.account, q.qtyAH,
       round(q.qty * 0.0002, 2), round(q.qty * 0.0004, 2), round(q.qty * 0.0006, 2),
       round(q.qty * 0.0003, 2), round(q.qty * 0.0001, 2), round(q.qty * 0.0002, 2)
from (values ('ALICE', 4.50, 12.5, 'NYC01-1001'), ('BOB', 5.00, 6.0, 'NYC01-1002'),
             ('CAROL', 3.75, 4.0, 'CHI01-2001'), ('ERIN', 4.25, 8.0, 'BOS01-3001'),
             ('GRACE', 6.00, 15.0, 'MIA01-4001')) as t (id, rate, scale, account)
cross join generate_series(current_date - 27, current_date, interval '1 day') as d (day)
cross join lateral (
    select extract(doy from d.day)::integer + length(t.id) * 17 as n
) as k
cross join lateral (
    select k.n as n, 2000 + (k.n * 733) % 18000 as qty, (k.n * 97) % 1500 as qtyAH
) as q
where extract(isodow from d.day) < 6;

-- SUPER sees the Reports window without the futures menu, the margin calls,
-- and the Away Trades, RUXA and Rep Code rights (those three follow other
-- rules and stay usable).
delete from UA2_UserObject uo
using UA2_Object o
where uo.ObjectID = o.ObjectID and uo.UserID = 'SUPER' and o.FormName = 'frmTrade'
  and o.ObjectName in ('mnuFutures', 'mnuFutCharges', 'mnuMargin', 'mnuAwayTrades', 'txtRUXA',
                       'txtRepCode');
