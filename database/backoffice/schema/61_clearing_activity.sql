-- The clearing firm's trade activity records, one row per record as the
-- clearing data delivers it, with the firm's trader of the account.
create table clearing.tblADPTradeActivity (
    ActivityID             integer generated always as identity primary key,
    TraderID               qb_id check (length(TraderID) <= 8),
    AccountCode            qb_id check (length(AccountCode) <= 10),
    AccountType            varchar(1),
    TagNumber              qb_id check (length(TagNumber) <= 6),
    Symbol                 qb_id check (length(Symbol) <= 12),
    SecurityType           varchar(1),
    SecuritySubType        varchar(1),
    WhenIssueIndicator     varchar(1),
    ProcessingDate         date,
    TradeDate              date not null,
    SettlementDate         date,
    QTY                    numeric(17, 2),
    price                  numeric(15, 8),
    BuySellDebitCredit     varchar(1),
    CancelCode             varchar(1),
    ExchangeCodeMarket     varchar(2),
    CommissionAmount       numeric(15, 2),
    SECFees                numeric(15, 2),
    ContraBrokerCode       varchar(4),
    FirstDescriptionLine   varchar(30),
    SecondDescriptionLine  varchar(30),
    ThirdDescriptionLine   varchar(30),
    FourthDescriptionLine  varchar(30),
    FifthDescriptionLine   varchar(30),
    SixDescriptionLine     varchar(30),
    SeventhDescriptionLine varchar(30),
    ExecutionTime          timestamp,
    ExecutionHourMinute    varchar(4),
    UserCommentField       varchar(30)
);
create index tblADPTradeActivity_Trader on clearing.tblADPTradeActivity (TraderID, TradeDate);

-- The records traded from startDate to endDate (the execution time where the
-- record has one, else the trade day) that match every criterion given: a
-- blank text, a null and a zero price or quantity match everything.
create function clearing.UAD_GetADPTradeActivity(
    startDate timestamp, endDate timestamp, traderID qb_id, tagNumber qb_id, symbol qb_id,
    price numeric(15, 8), quantity numeric(17, 2), buySell char(1),
    secondDescriptionLine char(30))
returns table ("AccountCode" varchar, "AccountType" varchar, "TagNumber" varchar,
               "Symbol" varchar, "SecurityType" varchar, "SecuritySubType" varchar,
               "WhenIssueIndicator" varchar, "ProcessingDate" date, "TradeDate" date,
               "SettlementDate" date, "QTY" numeric, "price" numeric,
               "BuySellDebitCredit" varchar, "CancelCode" varchar, "ExchangeCodeMarket" varchar,
               "CommissionAmount" numeric, "SECFees" numeric, "ContraBrokerCode" varchar,
               "FirstDescriptionLine" varchar, "SecondDescriptionLine" varchar,
               "ThirdDescriptionLine" varchar, "FourthDescriptionLine" varchar,
               "FifthDescriptionLine" varchar, "SixDescriptionLine" varchar,
               "SeventhDescriptionLine" varchar, "ExecutionTime" timestamp,
               "ExecutionHourMinute" varchar, "UserCommentField" varchar)
language sql stable as $$
    select a.AccountCode::varchar, a.AccountType, a.TagNumber::varchar, a.Symbol::varchar,
           a.SecurityType, a.SecuritySubType, a.WhenIssueIndicator, a.ProcessingDate,
           a.TradeDate, a.SettlementDate, a.QTY, a.price, a.BuySellDebitCredit, a.CancelCode,
           a.ExchangeCodeMarket, a.CommissionAmount, a.SECFees, a.ContraBrokerCode,
           a.FirstDescriptionLine, a.SecondDescriptionLine, a.ThirdDescriptionLine,
           a.FourthDescriptionLine, a.FifthDescriptionLine, a.SixDescriptionLine,
           a.SeventhDescriptionLine, a.ExecutionTime, a.ExecutionHourMinute,
           a.UserCommentField
    from clearing.tblADPTradeActivity a
    where a.TradeDate between $1::date and $2::date
      and (a.ExecutionTime is null or a.ExecutionTime between $1 and $2)
      and (btrim(coalesce($3, '')) = '' or a.TraderID = btrim($3)::qb_id)
      and (btrim(coalesce($4, '')) = '' or a.TagNumber = btrim($4)::qb_id)
      and (btrim(coalesce($5, '')) = '' or a.Symbol = btrim($5)::qb_id)
      and (coalesce($6, 0) = 0 or a.price = $6)
      and (coalesce($7, 0) = 0 or a.QTY = $7)
      and (btrim(coalesce($8, '')) = '' or upper(a.BuySellDebitCredit) = upper(btrim($8)))
      and (btrim(coalesce($9, '')) = '' or btrim(a.SecondDescriptionLine) = btrim($9))
    order by a.TradeDate, a.ExecutionTime, a.ActivityID
$$;
