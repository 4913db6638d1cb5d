-- The commission report's procedures: one trader's rows (or their totals) for
-- the days from @sDate to @eDate, both included, the days given as
-- "MM/DD/YYYY". Totals over no row are one row of nulls.

-- The trader's rows of those days, oldest first.
create function qb_commission_rows(p_trader qb_id, p_start varchar, p_end varchar)
returns setof tblCommissionCalc
language sql stable as $$
    select c.* from tblCommissionCalc c
    where c.traderID = p_trader
      and c.commDate between to_date(p_start, 'MM/DD/YYYY') and to_date(p_end, 'MM/DD/YYYY')
    order by c.commDate
$$;

-- A row's cancel charges and its commission: the rate is per 1000 shares.
create function qb_cancels(c tblCommissionCalc) returns numeric
language sql immutable as $$
    select c.isldCancels + c.soesCancels + c.snetCancels + c.nyseCancels
$$;

create function qb_commission(c tblCommissionCalc) returns numeric
language sql immutable as $$
    select (c.execQuantity * c.commRate) / 1000 + c.feeISLD + c.feeSOES + c.feeSNET + c.feeECN
           + c.feeNYSE + qb_cancels(c) + c.feesAH + c.feeViolations + c.feeOther
$$;

create function usp_UADCommissionReport(TraderID qb_id, sDate varchar(10), eDate varchar(10))
returns table ("traderID" qb_id, "commDate" timestamp, "execQuantity" integer,
               "commRate" numeric, "feeISLD" qb_money, "feeSOES" qb_money, "feeSNET" qb_money,
               "feeECN" qb_money, "feeNYSE" qb_money, "cancels" numeric, "PNL" qb_money,
               "MPNL" qb_money, "commission" numeric, "feesAH" qb_money,
               "execQuantityAH" integer, "SECTax" qb_money, "Account" varchar)
language sql stable as $$
    select c.traderID, c.commDate, c.execQuantity, c.commRate, c.feeISLD, c.feeSOES, c.feeSNET,
           c.feeECN, c.feeNYSE, qb_cancels(c), c.PNL, c.MPNL, qb_commission(c), c.feesAH,
           c.execQuantityAH, c.SecTax, c.Account
    from qb_commission_rows($1, $2, $3) c
    order by c.commDate
$$;

create function usp_UADCommissionReportSum(TraderID qb_id, sDate varchar(10), eDate varchar(10))
returns table ("quantity" bigint, "ISLD" numeric, "SOES" numeric, "SNET" numeric,
               "ECN" numeric, "NYSE" numeric, "cancels" numeric, "sumPNL" numeric,
               "sumMPNL" numeric, "sumCommission" numeric, "SumSECTax" numeric,
               "sumFeeAH" numeric, "sumQuantitityAH" bigint)
language sql stable as $$
    select sum(c.execQuantity), sum(c.feeISLD), sum(c.feeSOES), sum(c.feeSNET), sum(c.feeECN),
           sum(c.feeNYSE), sum(qb_cancels(c)), sum(c.PNL), sum(c.MPNL), sum(qb_commission(c)),
           sum(c.SecTax), sum(c.feesAH), sum(c.execQuantityAH)
    from qb_commission_rows($1, $2, $3) c
$$;

create function usp_UADECNReport(TraderID qb_id, sDate varchar(10), eDate varchar(10))
returns table ("traderID" qb_id, "commDate" timestamp, "feeISLD" qb_money, "feeREDI" qb_money,
               "feeINCA" qb_money, "feeARCA" qb_money, "feeMKXT" qb_money, "feeBTRD" qb_money,
               "feeOther" qb_money, "feeViolations" qb_money, "rebateMKXT" qb_money)
language sql stable as $$
    select c.traderID, c.commDate, c.feeISLD, c.feeREDI, c.feeINCA, c.feeARCA, c.feeMKXT,
           c.feeBTRD, c.feeOther, c.feeViolations, c.rebateMKXT
    from qb_commission_rows($1, $2, $3) c
    order by c.commDate
$$;

create function usp_UADECNReportSum(TraderID qb_id, sDate varchar(10), eDate varchar(10))
returns table ("ISLD" numeric, "REDI" numeric, "INCA" numeric, "ARCA" numeric, "MKXT" numeric,
               "BTRD" numeric, "OTHER" numeric, "VIOLATIONS" numeric, "RebateMKXT" numeric)
language sql stable as $$
    select sum(c.feeISLD), sum(c.feeREDI), sum(c.feeINCA), sum(c.feeARCA), sum(c.feeMKXT),
           sum(c.feeBTRD), sum(c.feeOther), sum(c.feeViolations), sum(c.rebateMKXT)
    from qb_commission_rows($1, $2, $3) c
$$;
