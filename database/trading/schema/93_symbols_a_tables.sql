-- The daily symbol list (stocks and option series), the clearing firm's
-- symbol for a trading symbol, and the short-sale permissions.

create table tblDailySymbolList (
    Symbol        qb_id      not null primary key check (length(Symbol) <= 10),
    SymbolName    varchar(10),
    SymbolListing varchar(6) not null,
    isETF         char(1)    not null default 'N' check (isETF in ('Y', 'N')),
    Preferred     char(1)    not null default 'N' check (Preferred in ('Y', 'N'))
);

create table tblDailyOptionList (
    OptionSymbol   qb_id            not null primary key check (length(OptionSymbol) <= 35),
    UnlySymbol     qb_id            not null check (length(UnlySymbol) <= 10),
    PutCallFlag    char(1)          not null check (PutCallFlag in ('P', 'C')),
    ExpirationDate date             not null,
    StrikePrice    double precision not null,
    ContractSize   smallint         not null
);
create index tblDailyOptionList_Unly on tblDailyOptionList (UnlySymbol);

-- The symbol under which the clearing firm carries a trading symbol.
create table tblDIVOSymbolMapping (
    TradingSymbol  qb_id        not null primary key check (length(TradingSymbol) <= 35),
    ClearingSymbol varchar(35)  not null,
    sysDate        timestamp    not null default localtimestamp(0),
    sysuser        varchar(128) not null
);

-- Per stock: "E" shortable by every trader, "A" by the traders listed for
-- it in tblUserShortList, "N" by nobody.
create table tblShortPermissions (
    stock      qb_id   not null primary key check (length(stock) <= 10),
    permission char(1) not null check (permission in ('E', 'A', 'N'))
);

create table tblUserShortList (
    traderid qb_id not null check (length(traderid) <= 20),
    stock    qb_id not null check (length(stock) <= 10),
    primary key (traderid, stock)
);
create index tblUserShortList_stock on tblUserShortList (stock);
