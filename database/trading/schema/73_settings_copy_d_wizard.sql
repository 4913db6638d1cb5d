-- The single-id wizard's users and its creation of one trader id.

-- Every trader id, first column.
create function UA_GetUsers()
returns table ("TraderID" varchar)
language sql stable as $$
    select u.TraderID from tblUser u order by u.TraderID, u.TraderID collate "C"
$$;

-- A key as a qb_like pattern that matches only itself.
create function qb_like_literal(p_key text) returns text
language sql immutable as $$
    select replace(replace(replace(p_key collate "C", '\', '\\'), '%', '\%'), '_', '\_')
$$;

-- The key patterns of one kind of settings the wizard names: "SERVERS" the
-- server keys, "CONFIG" the keys of the key catalogue, any other name the
-- settings category of that description (letter case ignored); null for an
-- unknown name.
create function qb_wizard_patterns(p_kind text) returns text[]
language plpgsql stable as $$
declare
    patterns text[];
begin
    if upper(btrim(p_kind)) = 'SERVERS' then
        return array['SRV\_%'];
    elsif upper(btrim(p_kind)) = 'CONFIG' then
        select coalesce(array_agg(qb_like_literal(k.UserKey)), '{}') into patterns from tblConfigKeys k;
        return patterns;
    end if;
    if not exists (select 1 from tblQBCategory c
                    where upper(btrim(c.CategoryDescription)) = upper(btrim(p_kind))) then
        return null;
    end if;
    select coalesce(array_agg(k.KeyPattern::text), '{}') into patterns
      from tblQBCategory c join tblQBCategoryKey k on k.CategoryID = c.ID
     where upper(btrim(c.CategoryDescription)) = upper(btrim(p_kind));
    return patterns;
end $$;

-- Creates one trader id from the account-fields source with its own office,
-- account number, name and password (kept only as a hash), then copies six
-- kinds of settings, each from its own source, or all from AllFromOne when
-- AllFlag is 1. One transaction.
--   0 created; nothing is changed for: -1 the account-fields source is no
--   trader; -2 the id exists already (any office); -3 a blank id; -4 an
--   unknown office; -5 a settings source that is no trader; -6 an unknown
--   kind of settings.
create function UA_CreateNewTrader(
    NewID varchar(8), FullName varchar(50), Password varchar(32), AllFromOne varchar(8),
    AllFlag integer, AccountCode varchar(20), AccountNumber varchar(20), AccountSource varchar(8),
    Kind1 varchar(50), Source1 varchar(8), Kind2 varchar(50), Source2 varchar(8),
    Kind3 varchar(50), Source3 varchar(8), Kind4 varchar(50), Source4 varchar(8),
    Kind5 varchar(50), Source5 varchar(8), Kind6 varchar(50), Source6 varchar(8),
    out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(coalesce(NewID, ''));
    office record;
    kinds text[] := array[Kind1, Kind2, Kind3, Kind4, Kind5, Kind6];
    sources text[] := array[Source1, Source2, Source3, Source4, Source5, Source6];
    source qb_id;
    patterns text[];
    status integer;
begin
    if id = '' then
        return_value := -3;
        return;
    end if;
    if exists (select 1 from tblUser u where u.TraderID = id) then
        return_value := -2;
        return;
    end if;
    if not exists (select 1 from tblUser u where u.TraderID = btrim(coalesce(AccountSource, ''))::qb_id) then
        return_value := -1;
        return;
    end if;
    select o.AccountCode, o.BrSeq into office from tblOffices o
     where o.AccountCode = btrim(coalesce(AccountCode, ''))::qb_id;
    if office.AccountCode is null then
        return_value := -4;
        return;
    end if;
    for i in 1 .. 6 loop
        source := btrim(coalesce(case when AllFlag = 1 then AllFromOne else sources[i] end, ''));
        if not exists (select 1 from tblUser u where u.TraderID = source) then
            return_value := -5;
            return;
        end if;
        if qb_wizard_patterns(kinds[i]) is null then
            return_value := -6;
            return;
        end if;
    end loop;

    status := sp_copy_user(btrim(AccountSource), id);
    if status = 0 then
        status := usp_UpdateTraderInfo_V4(id, Password, FullName, AccountNumber,
                                          office.AccountCode, office.BrSeq, '', '');
    end if;
    if status in (-2, -4) then
        raise exception 'The password of the new trader % does not meet the password rules', id
            using errcode = '22023';
    end if;
    if status <> 0 then
        raise exception 'The new trader % could not be created (%)', id, status;
    end if;
    for i in 1 .. 6 loop
        source := btrim(case when AllFlag = 1 then AllFromOne else sources[i] end);
        perform qb_copy_keys(id, source, qb_wizard_patterns(kinds[i]));
    end loop;
    return_value := 0;
end $$;
