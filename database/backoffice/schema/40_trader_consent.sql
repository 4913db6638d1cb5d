-- The consent record of each trader, made when the trader id is created.

create table tblZarnixConsent (
    TraderID   qb_id not null primary key check (length(TraderID) <= 15),
    RecordedAt timestamp not null default localtimestamp(0)
);

-- Records a new trader: 0 recorded, 1 there already, -1 a blank id.
create function usp_Zarnix_ConsentNewTrader(TraderID varchar(15), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(coalesce(TraderID, ''));
begin
    if id = '' then
        return_value := -1;
        return;
    end if;
    insert into tblZarnixConsent as c (TraderID) values (id)
    on conflict on constraint tblzarnixconsent_pkey do nothing;
    return_value := case when found then 0 else 1 end;
end $$;
