-- Linked accounts: a trader (the source) linked to another trader's account
-- with a short description. A pair is one link whichever side is the source.

create table tblMultiAccount (
    linkId         integer generated always as identity primary key,
    SourceTraderId qb_id not null check (length(SourceTraderId) <= 20)
                       references tblUser (TraderID) on update cascade on delete cascade,
    TraderId       qb_id not null check (length(TraderId) <= 20)
                       references tblUser (TraderID) on update cascade on delete cascade,
    Description    varchar(50) not null default '',
    check (SourceTraderId <> TraderId)
);
-- The pair in either order, so (A, B) and (B, A) cannot both exist.
create unique index tblMultiAccount_Pair on tblMultiAccount (
    least(upper(rtrim(SourceTraderId::text)) collate "C", upper(rtrim(TraderId::text)) collate "C"),
    greatest(upper(rtrim(SourceTraderId::text)) collate "C", upper(rtrim(TraderId::text)) collate "C"));
create index tblMultiAccount_Account on tblMultiAccount (TraderId);
