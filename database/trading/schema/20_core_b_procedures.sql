-- Procedures of the shared lists and the audit writer.

-- One audit record. The time comes as the workstation's local time,
-- "MM/DD/YYYY HH:MM:SS"; the record keeps the server's own time of the
-- insert beside it. The only way records are added: it runs with its
-- owner's rights, the console's role may not insert them itself. It refuses
-- what cannot be true: a code tblAuditCode does not name, a time further
-- than a day from the server's clock (time zones apart stay within it).
create function usp_INStblAudit(
    auditSource varchar(3),
    "Date" varchar(20),
    "User" varchar(12),
    Code integer,
    Details varchar(3000),
    IP varchar(16),
    out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    stamp timestamp := to_timestamp("Date", 'MM/DD/YYYY HH24:MI:SS')::timestamp;
begin
    if not exists (select 1 from tblAuditCode c where c.auditCode = Code) then
        raise exception 'Unknown audit code %', coalesce(Code::text, '(null)')
            using errcode = '22023';
    end if;
    if stamp is null or stamp not between localtimestamp - interval '1 day'
                                      and localtimestamp + interval '1 day' then
        raise exception 'The audit time % is more than a day from the server''s clock',
            coalesce("Date", '(null)') using errcode = '22008';
    end if;
    insert into tblAudit (auditDate, auditSource, auditMachine, auditUser, auditCode, auditDetails)
    values (stamp, auditSource, IP, "User", Code, Details);
    return_value := 0;
end $$;

-- The audit codes with their names, for the audit log viewer.
create function UAD_GetAuditCode()
returns table ("auditCode" integer, "AuditAction" varchar)
language sql stable as $$
    select c.auditCode, c.AuditAction from tblAuditCode c order by c.auditCode
$$;

-- The firms of the traders of every office.
create function UAd_LoadFirmsfromOffices()
returns table ("Firm" varchar)
language sql stable
-- An empty firm index makes the steps look costly enough to compile.
set jit = off
as $$
    -- A step through the firm index per firm instead of a pass over every
    -- trader; spellings that differ only in case are one firm. A trader with
    -- an office is one with an AccountCode (it references tblOffices).
    with recursive firms (Firm) as (
        select min(u.Firm)
          from tblUser u
         where u.Firm is not null and rtrim(u.Firm) <> '' and u.AccountCode is not null
        union all
        select (select min(u.Firm)
                  from tblUser u
                 where u.Firm is not null and rtrim(u.Firm) <> '' and u.AccountCode is not null
                   and u.Firm > f.Firm)
          from firms f
         where f.Firm is not null
    )
    select rtrim(Firm)::varchar from firms where Firm is not null order by 1
$$;

-- The valid firms (MPIDs) with their clearing firm, clearing code and colour.
create function UA_GetValidMPIDList()
returns table ("MPID" varchar, "ClearingFirm" varchar, "ClearingCode" varchar, "Color" varchar)
language sql stable as $$
    select m.MPID::varchar, m.ClearingFirm, m.ClearingCode::varchar, m.Color
    from tblMPID m
    where m.Valid
    order by m.MPID, m.MPID collate "C"
$$;
