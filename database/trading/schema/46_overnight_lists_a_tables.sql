-- The overnight lists' tables: the shares of a symbol that may be sold short
-- overnight, the error and violation marks of open positions, and the firm's
-- own and the clearing side's record of the overnight positions.

create table tblShortAvailability (
    Symbol    qb_id not null primary key check (length(Symbol) <= 35),
    Available integer not null default 0
);

-- An open position kept in an error account (E), held in violation (V) or
-- forced to be bought in (B), with its account and its profit or loss.
alter table tblOpenPositions
    add column ErrorViolation char(1) check (ErrorViolation in ('E', 'V', 'B')),
    add column oldacct varchar(12),
    add column PandL qb_money not null default 0;

create table tblOvernightPositions (
    PositionID integer generated always as identity primary key,
    NewAcct    varchar(12) not null,
    oldacct    varchar(12) not null,
    action     varchar(4) not null,
    Stock      qb_id not null check (length(Stock) <= 35),
    shares     integer not null,
    price      qb_money not null,
    TraderId   qb_id not null check (length(TraderId) <= 8)
);
create index tblOvernightPositions_Trader on tblOvernightPositions (TraderId);
create index tblOvernightPositions_Stock on tblOvernightPositions (Stock);

-- The clearing side's positions (CSS): its own account numbers and the
-- trader's name as the clearing firm spells it.
create table tblCSSOvernightPositions (
    PositionID    integer generated always as identity primary key,
    NewAcct       varchar(12) not null,
    traderaccount varchar(12) not null,
    action        varchar(4) not null,
    Symbol        qb_id not null check (length(Symbol) <= 35),
    shares        integer not null,
    quotebid      qb_money not null,
    addname1      varchar(32) not null,
    TraderId      qb_id not null check (length(TraderId) <= 8)
);
create index tblCSSOvernightPositions_Trader on tblCSSOvernightPositions (TraderId);
create index tblCSSOvernightPositions_Symbol on tblCSSOvernightPositions (Symbol);
