-- Disabling a trader's id from the account editor. A disabled id stays in
-- every list; the servers refuse its logins.

alter table tblUser add column IDDisabled boolean not null default false;
alter table tblUser add column IDDisabledAt timestamp;

--   0 disabled now; 1 it was disabled already; -1 no such trader.
create function UAD_DisableID(TraderID varchar(6), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    was boolean;
begin
    select u.IDDisabled into was from tblUser u where u.TraderID = btrim(TraderID)::qb_id for update;
    if not found then
        return_value := -1;
        return;
    end if;
    if was then
        return_value := 1;
        return;
    end if;
    update tblUser u set IDDisabled = true, IDDisabledAt = localtimestamp(0)
     where u.TraderID = btrim(TraderID)::qb_id;
    return_value := 0;
end $$;
