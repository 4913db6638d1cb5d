-- Open positions: one row per trader and symbol (an option carries its
-- underlying). Quantity is signed: negative for a short position.
create table tblOpenPositions (
    openTrader qb_id not null check (length(openTrader) <= 8),
    openSymbol qb_id not null check (length(openSymbol) <= 35),
    UnderLier  qb_id check (length(UnderLier) <= 35),
    quantity   integer not null,
    price      qb_money not null default 0,
    primary key (openTrader, openSymbol)
);
create index tblOpenPositions_openSymbol on tblOpenPositions (openSymbol);
