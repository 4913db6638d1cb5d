-- Daily price history of a Charting database and the corporate actions
-- applied to it. Every Charting host holds one such database; the console
-- applies each approved action to all of them.
create table tblPriceHistory (
    Symbol     qb_id not null check (length(Symbol) <= 13),
    TradeDate  date not null,
    OpenPrice  numeric(18, 6) not null,
    HighPrice  numeric(18, 6) not null,
    LowPrice   numeric(18, 6) not null,
    ClosePrice numeric(18, 6) not null,
    Volume     bigint not null default 0,
    primary key (Symbol, TradeDate)
);

-- One row per action applied here: an action found in this log is not applied
-- again, so a retried approval only changes the databases that missed it.
create table tblCorporateActionLog (
    Action        varchar(4) not null check (Action in ('SPLT', 'SYM')),
    Symbol        qb_id not null,
    NewSymbol     qb_id not null default '',
    EffectiveDate date not null,
    Factor        numeric(18, 8) not null default 0,
    AppliedAt     timestamp not null default localtimestamp,
    unique (Action, Symbol, NewSymbol, EffectiveDate, Factor)
);

-- A split by `factor` (2 for two-for-one): the prices before the effective
-- date are divided by it and the volumes multiplied.
create function CA_Split(symbol char(13), effective date, factor numeric(18, 8))
returns void
language plpgsql as $$
declare
    sym text := trim(symbol);
begin
    if factor is null or factor <= 0 then
        raise exception 'The split factor of % must be above 0 (got %)', sym, factor;
    end if;
    if effective is null or sym = '' then
        raise exception 'A split needs a symbol and an effective date';
    end if;
    insert into tblCorporateActionLog as l (Action, Symbol, EffectiveDate, Factor)
    values ('SPLT', sym, effective, factor)
    on conflict do nothing;
    if not found then
        return;
    end if;
    update tblPriceHistory h
       set OpenPrice = h.OpenPrice / factor, HighPrice = h.HighPrice / factor,
           LowPrice = h.LowPrice / factor, ClosePrice = h.ClosePrice / factor,
           Volume = round(h.Volume * factor)
     where h.Symbol = sym and h.TradeDate < effective;
end $$;

-- A symbol change: the old symbol's history is carried on under the new one.
create function CA_SymbolChange(oldsymbol char(13), newsymbol char(13), effective date)
returns void
language plpgsql as $$
declare
    old_sym text := trim(oldsymbol);
    new_sym text := trim(newsymbol);
begin
    if old_sym = '' or new_sym = '' or effective is null then
        raise exception 'A symbol change needs both symbols and an effective date';
    end if;
    insert into tblCorporateActionLog (Action, Symbol, NewSymbol, EffectiveDate)
    values ('SYM', old_sym, new_sym, effective)
    on conflict do nothing;
    if not found then
        return;
    end if;
    update tblPriceHistory h set Symbol = new_sym where h.Symbol = old_sym;
end $$;
