-- The console's role: the login the console connects with is a member of
-- qb_console (inheriting its rights) and has no rights of its own. Each
-- catalogue's last schema file grants it what the console calls there.
-- Catalogues load side by side, so a role made meanwhile by another load is
-- taken as it is.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'qb_console') then
        create role qb_console nologin;
    end if;
exception
    when duplicate_object or unique_violation then
        null;
end $$;

-- Reading every table of the catalogue, using its sequences and running its
-- procedures that work with the caller's own rights: the grants every
-- catalogue's last schema file starts from. That file then grants, table by
-- table, only the writes the console makes (through its SQL texts and the
-- procedures it runs with its own rights), and takes back what must stay
-- private. No one else may run a procedure (PostgreSQL lets
-- everyone run a new one), and a procedure that runs with its owner's rights
-- is granted by name, only where the console calls it.
create function qb_grant_console() returns void
language plpgsql as $$
declare
    s text;
    f regprocedure;
begin
    for s in select nspname from pg_namespace
              where nspname not like 'pg\_%' and nspname <> 'information_schema' loop
        execute format('grant usage on schema %I to qb_console', s);
        execute format('grant select on all tables in schema %I to qb_console', s);
        execute format('grant usage, select on all sequences in schema %I to qb_console', s);
        execute format('revoke execute on all routines in schema %I from public', s);
    end loop;
    for f in select p.oid::regprocedure
               from pg_proc p join pg_namespace n on n.oid = p.pronamespace
              where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
                and not p.prosecdef
                and not exists (select 1 from pg_depend d
                                 where d.classid = 'pg_proc'::regclass and d.objid = p.oid
                                   and d.deptype = 'e') loop
        execute format('grant execute on routine %s to qb_console', f);
    end loop;
    revoke execute on function qb_grant_console() from public, qb_console;
end $$;
