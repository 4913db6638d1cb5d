-- Corporate actions announced for listed symbols, waiting for an
-- administrator to approve (apply to every Charting database) or reject them.
-- Event codes: SYM and SYMD are symbol changes, SPLT and SPLR splits; other
-- codes may arrive from the feed and are not ours to apply.
create table tblCorporateActions (
    ID            integer not null primary key,
    Event         varchar(10) not null,
    Symbol        qb_id not null check (length(Symbol) <= 13),
    NewSymbol     qb_id not null default '' check (length(NewSymbol) <= 13),
    Exchange      varchar(10) not null default '',
    NewExchange   varchar(10) not null default '',
    Factor        numeric(18, 8) not null default 0,
    EffectiveDate date not null,
    -- 0 pending, 1 approved, -1 rejected; who set it and when.
    Status        smallint not null default 0 check (Status in (0, 1, -1)),
    StatusUser    varchar(50),
    StatusTime    timestamp
);

-- The pending actions, every column filled, in ID order. The factor comes
-- without trailing zeros ("2", "0.5"), as the list shows it.
create function UAD_LoadCorporateActions()
returns table (ID integer, Event varchar, Symbol varchar, NewSymbol varchar, Exchange varchar,
               NewExchange varchar, Factor numeric, EffectiveDate date)
language sql stable as $$
    select a.ID, a.Event, trim(a.Symbol), trim(a.NewSymbol), a.Exchange, a.NewExchange,
           trim_scale(a.Factor), a.EffectiveDate
      from tblCorporateActions a
     where a.Status = 0
     order by a.ID
$$;

-- Sets a pending action's status (1 approved, -1 rejected). Setting the status
-- it already has does nothing; an unknown action, another code or a change of
-- a decided action is an error.
create function UAD_ApproveCorporateAction(ID integer, Code integer, "User" varchar(50))
returns void
language plpgsql as $$
declare
    was smallint;
begin
    if Code is null or Code not in (1, -1) then
        raise exception 'Status code % is neither 1 (approve) nor -1 (reject)', Code;
    end if;
    select a.Status into was from tblCorporateActions a where a.ID = UAD_ApproveCorporateAction.ID
       for update;
    if not found then
        raise exception 'Corporate action % does not exist', ID;
    end if;
    if was = Code then
        return;
    end if;
    if was <> 0 then
        raise exception 'Corporate action % was already %', ID,
            case was when 1 then 'approved' else 'rejected' end;
    end if;
    update tblCorporateActions a
       set Status = Code, StatusUser = "User", StatusTime = localtimestamp
     where a.ID = UAD_ApproveCorporateAction.ID;
end $$;
