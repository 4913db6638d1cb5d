-- Fee adjustments booked against a trader: the profit-centre adjustments
-- (type R or C, the latest is the current one) and the firm adjustments
-- against his clearing account, open until the upload dates them.

create table tblAdjustFees (
    AdjustID     serial primary key,
    TraderID     qb_id not null check (length(TraderID) <= 8)
                     references tblUser (TraderID) on update cascade on delete cascade,
    AdjustDate   date not null,
    AdjustAmount numeric(19, 4) not null,
    AdjustType   varchar(1) not null check (AdjustType in ('R', 'C')),
    comment      varchar(255) not null default ''
);
create index tblAdjustFees_trader on tblAdjustFees (TraderID, AdjustID);

-- Kind: DIVO a rebate upload, MKTDATA a market data fee, LIQFEE the past-due
-- liquidation fee.
create table tblFirmAdjustments (
    AdjustmentID serial primary key,
    SWAccount    varchar(8) not null,
    TraderID     qb_id not null check (length(TraderID) <= 8)
                     references tblUser (TraderID) on update cascade on delete cascade,
    Kind         varchar(8) not null check (Kind in ('DIVO', 'MKTDATA', 'LIQFEE')),
    Amount       numeric(15, 5) not null,
    Reason       varchar(1000) not null,
    Market       varchar(15),
    TraderType   varchar(7),
    EnteredAt    timestamp not null default localtimestamp,
    UploadDate   timestamp
);
create index tblFirmAdjustments_trader on tblFirmAdjustments (TraderID, AdjustmentID);

-- The markets a market data fee is booked for, as the console sends them.
create table tblMarketDataMarkets (
    Market varchar(15) not null primary key
);
insert into tblMarketDataMarkets (Market) values
    ('AMEX'), ('ARCA'), ('DATA BUNDLE'), ('INDICES'), ('FUTINDEX'), ('NASDAQ'), ('DJNEWS'),
    ('NYSE'), ('NYSEOB'), ('OPTIONS');
