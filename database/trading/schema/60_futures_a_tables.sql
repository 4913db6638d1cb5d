-- Futures: the products traders may trade (maintained by the futures products
-- screen), the futures account of a trader and the products it holds.

-- A product is one symbol with one type; the type is the member type whose
-- requirements the row carries (SPEC, HEDGE, ...).
create table tblFutRequirement (
    FutSymbol       qb_id not null check (length(FutSymbol) between 1 and 5),
    FutType         qb_id not null check (length(FutType) between 1 and 50),
    FutSymbolName   varchar(255) not null default '',
    FutInitialMaint numeric(18, 6) not null default 0,
    FutMaintenance  numeric(18, 6) not null default 0,
    ContractValue   numeric(16, 8) not null default 0,
    TickSize        numeric(20, 10) not null default 0,
    primary key (FutSymbol, FutType)
);

-- A trader's futures account. Permissioned is switched off by the back office
-- to stop futures trading without losing the account.
create table tblFutTraders (
    TraderID      qb_id not null primary key check (length(TraderID) <= 20)
                      references tblUser (TraderID) on update cascade on delete cascade,
    FUTAccount    varchar(10) not null check (FUTAccount <> ''),
    FutMember     varchar(50) not null default 'SPEC',
    FutBP         qb_money not null default 0 check (FutBP >= 0),
    FutEquity     qb_money not null default 0,
    FutRequirment qb_money not null default 0,
    Delta         numeric(16, 2) not null default 0,
    Multiple      numeric(16, 2) not null default 1,
    Permissioned  boolean not null default true
);

create table tblFutTraderProducts (
    FutTrader qb_id not null references tblFutTraders (TraderID) on update cascade on delete cascade,
    FutSymbol qb_id not null,
    FutType   qb_id not null,
    primary key (FutTrader, FutSymbol, FutType),
    foreign key (FutSymbol, FutType) references tblFutRequirement (FutSymbol, FutType)
        on update cascade on delete cascade
);
