-- Stock splits and symbol changes recorded from the console's stock split
-- screen, with the administrator and workstation that entered them.
create table tblStockSplitHistory (
    SplitID      integer generated always as identity primary key,
    OldSymbol    qb_id not null check (length(OldSymbol) between 1 and 35),
    NewSymbol    qb_id not null check (length(NewSymbol) between 1 and 35),
    OldShares    integer not null check (OldShares > 0),
    NewShares    integer not null check (NewShares > 0),
    AdminUser    varchar(15) not null,
    auditMachine varchar(50) not null default '',
    EnteredAt    timestamp not null default localtimestamp
);
