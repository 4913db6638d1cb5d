-- The audit log viewer's pick lists: the distinct applications, machines and
-- users of the log, in order. Each value is found by one step through an
-- index (the next value after the one before), so a long log costs a step
-- per value instead of a pass over every record.

create index tblAudit_auditSource on tblAudit (auditSource);
create index tblAudit_auditMachine on tblAudit (auditMachine);

create function UAD_GetAuditSources()
returns table ("auditSource" varchar)
language sql stable as $$
    with recursive found (value) as (
        (select a.auditSource from tblAudit a order by a.auditSource limit 1)
        union all
        select (select a.auditSource from tblAudit a where a.auditSource > f.value
                 order by a.auditSource limit 1)
          from found f where f.value is not null)
    select value from found where value is not null
$$;

-- Without NULLs, which the viewer does not offer.
create function UAD_GetAuditMachines()
returns table ("auditMachine" varchar)
language sql stable as $$
    with recursive found (value) as (
        (select a.auditMachine from tblAudit a where a.auditMachine is not null
          order by a.auditMachine limit 1)
        union all
        select (select a.auditMachine from tblAudit a where a.auditMachine > f.value
                 order by a.auditMachine limit 1)
          from found f where f.value is not null)
    select value from found where value is not null
$$;

-- Users that differ only in letter case or trailing blanks are one user, as
-- the id column compares them.
create function UAD_GetAuditUsers()
returns table ("auditUser" varchar)
language sql stable as $$
    with recursive found (value) as (
        (select a.auditUser from tblAudit a where a.auditUser is not null
          order by a.auditUser limit 1)
        union all
        select (select a.auditUser from tblAudit a where a.auditUser > f.value
                 order by a.auditUser limit 1)
          from found f where f.value is not null)
    select value::varchar from found where value is not null
$$;
