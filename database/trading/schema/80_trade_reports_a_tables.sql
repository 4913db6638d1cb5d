-- The daily commission calculation: one row per trader and day with the
-- day's quantities, rate, fees, cancel charges, P&L, tax and account. The
-- commission report reads it directly or through the procedures below.

create table tblCommissionCalc (
    traderID       qb_id     not null check (length(traderID) <= 20),
    commDate       timestamp not null,   -- the day, at 00:00:00
    execQuantity   integer   not null default 0,
    commRate       numeric(10, 4) not null default 0,   -- per 1000 shares
    feeISLD        qb_money  not null default 0,
    feeSOES        qb_money  not null default 0,
    feeSNET        qb_money  not null default 0,
    feeECN         qb_money  not null default 0,
    feeNYSE        qb_money  not null default 0,
    isldCancels    qb_money  not null default 0,
    soesCancels    qb_money  not null default 0,
    snetCancels    qb_money  not null default 0,
    nyseCancels    qb_money  not null default 0,
    PNL            qb_money  not null default 0,
    MPNL           qb_money  not null default 0,
    feesAH         qb_money  not null default 0,
    feeViolations  qb_money  not null default 0,
    feeOther       qb_money  not null default 0,
    SecTax         qb_money  not null default 0,
    Account        varchar(20),
    execQuantityAH integer   not null default 0,
    feeREDI        qb_money  not null default 0,
    feeINCA        qb_money  not null default 0,
    feeARCA        qb_money  not null default 0,
    feeMKXT        qb_money  not null default 0,
    feeBTRD        qb_money  not null default 0,
    rebateMKXT     qb_money  not null default 0,
    primary key (traderID, commDate)
);
create index tblCommissionCalc_commDate on tblCommissionCalc (commDate);
