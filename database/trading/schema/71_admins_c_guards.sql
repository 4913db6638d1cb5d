-- The writes of administrators, their offices and rights check, for the
-- console's sessions, the right of the administrator acting there (the one
-- that opens the administrators screen; a new office also reaches the
-- administrators who take new offices), whatever path they come by; the
-- database records every such change itself (UA_AdminAudit).

-- adminPrivilege is written back as the screen loaded it: a value it can
-- carry is 0, the row's own, or one another administrator holds.
create function ua_guard_administrator() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not ua_console_session() then
        return coalesce(new, old);
    end if;
    perform ua_require_right(array['frmMain.cmdAdmin']);
    if tg_op <> 'DELETE' and new.adminPrivilege <> 0
       and (tg_op = 'INSERT' or new.adminPrivilege <> old.adminPrivilege)
       and not exists (select 1 from tblAdministrator a
                        where a.adminPrivilege = new.adminPrivilege
                          and a.adminUser <> new.adminUser) then
        raise exception 'Privilege % is outside the range of the administrators screen',
            new.adminPrivilege using errcode = '42501';
    end if;
    return coalesce(new, old);
end $$;

create function ua_guard_office_privilege() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform ua_require_right(array['frmMain.cmdAdmin', 'frmOffice.cmdNewOffice']);
    return coalesce(new, old);
end $$;

-- The console grants only "F" on the objects of a privilege.
create function ua_guard_user_object() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not ua_console_session() then
        return coalesce(new, old);
    end if;
    perform ua_require_right(array['frmMain.cmdAdmin']);
    if tg_op <> 'DELETE' and (upper(coalesce(new.Rights, '')) <> 'F' or not exists (
           select 1 from UA2_PrivilegeObject po where po.ObjectID = new.ObjectID)) then
        raise exception 'Right "%" on object % is not one a privilege grants',
            new.Rights, new.ObjectID using errcode = '42501';
    end if;
    return coalesce(new, old);
end $$;

create trigger ua_guard before insert or update or delete on tblAdministrator
    for each row execute function ua_guard_administrator();
create trigger ua_guard before insert or update or delete on tblOfficePrivilege
    for each row execute function ua_guard_office_privilege();
create trigger ua_guard before insert or update or delete on UA2_UserObject
    for each row execute function ua_guard_user_object();

-- The database's own records.
create function ua_audit_administrator() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if tg_op = 'DELETE' then
        perform ua_admin_audit('Administrator deleted', old.adminUser, null);
        return old;
    end if;
    perform ua_admin_audit(case tg_op when 'INSERT' then 'Administrator added'
                                      else 'Administrator changed' end,
                           new.adminUser,
                           format('name %s, type %s, privilege %s, new offices %s, billable %s, front ends %s',
                                  new.adminName, new.userType, new.adminPrivilege, new.isFirm,
                                  new.BillableSubscriber, new.Application));
    return new;
end $$;

create function ua_audit_office_privilege() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform ua_admin_audit('Office removed', old.adminUser, 'office ' || old.AccountCode);
    end if;
    if tg_op in ('UPDATE', 'INSERT') then
        perform ua_admin_audit('Office granted', new.adminUser, 'office ' || new.AccountCode);
    end if;
    return null;
end $$;

-- Removals come many at once (a save replaces all of an administrator's
-- rights): one record per administrator and statement.
create function ua_audit_user_objects_removed() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    r record;
begin
    for r in select g.UserID, string_agg(g.ObjectID::text, ',' order by g.ObjectID) as objects
               from gone g group by g.UserID loop
        perform ua_admin_audit('Rights removed', r.UserID, 'objects ' || r.objects);
    end loop;
    return null;
end $$;

create function ua_audit_user_object() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if tg_op = 'UPDATE' then
        perform ua_admin_audit('Right removed', old.UserID,
                               format('object %s, right %s', old.ObjectID, old.Rights));
    end if;
    if tg_op in ('UPDATE', 'INSERT') then
        perform ua_admin_audit('Right granted', new.UserID,
                               format('object %s, right %s', new.ObjectID, new.Rights));
    end if;
    return null;
end $$;

create function ua_audit_password() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform ua_admin_audit(
        case when tg_table_name = 'tbltraderpassword' then 'Trader password set'
             when new.MustChange = 0 then 'Password changed' else 'Password reset' end,
        case when tg_table_name = 'tbltraderpassword' then to_jsonb(new) ->> 'traderid'
             else to_jsonb(new) ->> 'adminuser' end,
        case when tg_table_name = 'ua_adminpassword' and tg_op = 'UPDATE'
                  and (to_jsonb(old) ->> 'lockedout')::boolean
             then 'lock-out lifted' end);
    return null;
end $$;

create trigger ua_audit after insert or update or delete on tblAdministrator
    for each row execute function ua_audit_administrator();
create trigger ua_audit after insert or update or delete on tblOfficePrivilege
    for each row execute function ua_audit_office_privilege();
create trigger ua_audit after insert or update on UA2_UserObject
    for each row execute function ua_audit_user_object();
create trigger ua_audit_removed after delete on UA2_UserObject
    referencing old table as gone
    for each statement execute function ua_audit_user_objects_removed();
create trigger ua_audit after insert or update of PassHash on UA_AdminPassword
    for each row execute function ua_audit_password();
create trigger ua_audit after insert or update of PassHash on tblTraderPassword
    for each row execute function ua_audit_password();
