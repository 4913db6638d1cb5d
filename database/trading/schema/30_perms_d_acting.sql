-- Who acts. The console's login is shared by every workstation and is no
-- administrator: a session learns its acting administrator only from a
-- password check inside the database (usp_GetPasswordAdmin), which mints a
-- random token. The console presents it on each of its sessions as the
-- setting qb.acting_token (sent with a session's first statement); the
-- database keeps only its hash. A token ends when the console logs off
-- (UA_EndActing) or after ActingIdleHours unused. The writes that need an
-- administrator's right check it here for the console's role.

create table UA_ActingToken (
    TokenHash bytea       primary key,
    adminUser varchar(15) not null references tblAdministrator (adminUser)
                              on update cascade on delete cascade,
    -- 1: his own password change only (the check asked for a new one); 2: acts fully
    Stage     smallint    not null check (Stage in (1, 2)),
    Minted    timestamptz not null default now(),
    LastUsed  timestamptz not null default now(),
    Ended     timestamptz
);

-- The changes of administrators, their offices, rights and passwords, as
-- the database itself saw them: who acted (null when no administrator did),
-- the login of the session and the server's time.
create table UA_AdminAudit (
    AuditID     bigint generated always as identity primary key,
    Written     timestamptz  not null default clock_timestamp(),
    ActingAdmin varchar(15),
    LoginRole   name         not null default session_user,
    Action      varchar(40)  not null,
    Target      varchar(20),
    Details     varchar(3000)
);
create index UA_AdminAudit_Target on UA_AdminAudit (Target, Written);

-- The rights a token's administrator was found to hold in a transaction:
-- the rest of it goes by them, so an administrator who saves his own
-- rights (removed, then granted again) is not stopped halfway.
create table UA_ActingCheck (
    TokenHash bytea not null,
    Xid       xid8  not null,
    Object    text  not null,
    primary key (TokenHash, Xid, Object)
);

-- The session is the console's: its login is a member of qb_console (a
-- superuser is a member of every role, and is not the console).
create function ua_console_session() returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select not r.rolsuper and pg_has_role(r.oid, 'qb_console', 'MEMBER')
                       from pg_roles r where r.rolname = session_user), false)
$$;

-- The administrator the session's token names, when it has reached the
-- stage; null otherwise.
create function ua_acting_admin(p_stage integer default 2) returns varchar
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    token text := current_setting('qb.acting_token', true);
    rec UA_ActingToken;
begin
    if token is null or token = '' then
        return null;
    end if;
    select t.* into rec from UA_ActingToken t
     where t.TokenHash = digest(token, 'sha256') and t.Ended is null
       and t.LastUsed > now() - make_interval(hours => (select p.ActingIdleHours
                                                          from UA_PasswordPolicy p
                                                         where p.PolicyID = 1));
    if rec.adminUser is null or rec.Stage < p_stage then
        return null;
    end if;
    if rec.LastUsed < now() - interval '1 minute' then
        -- Never waits for another session that uses the same token.
        update UA_ActingToken t set LastUsed = now()
         where t.TokenHash = (select l.TokenHash from UA_ActingToken l
                               where l.TokenHash = rec.TokenHash for update skip locked);
    end if;
    return rec.adminUser;
end $$;

-- A new token for an administrator whose password was just checked; the
-- session that asked carries it at once. Tokens that ended go.
create function ua_mint_acting_token(p_login text, p_stage integer) returns text
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    token text := encode(gen_random_bytes(32), 'hex');
begin
    delete from UA_ActingCheck c where c.Xid < pg_snapshot_xmin(pg_current_snapshot());
    delete from UA_ActingToken t
     where t.Ended is not null
        or t.LastUsed < now() - make_interval(hours => (select p.ActingIdleHours
                                                          from UA_PasswordPolicy p
                                                         where p.PolicyID = 1));
    insert into UA_ActingToken (TokenHash, adminUser, Stage)
    values (digest(token, 'sha256'), ua_admin_login(p_login), p_stage);
    perform set_config('qb.acting_token', token, false);
    return token;
end $$;

-- The administrator acting on a console's session, who holds the right "F"
-- on one of the objects; raises otherwise. Other logins pass unchecked.
create function ua_require_right(p_objects text[]) returns void
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    acting varchar;
    hash bytea;
    held text[];
begin
    if not ua_console_session() then
        return;
    end if;
    acting := ua_acting_admin(2);
    if acting is null then
        raise exception 'No administrator acts on this session: log in with a password first'
            using errcode = '42501';
    end if;
    hash := digest(current_setting('qb.acting_token', true), 'sha256');
    if exists (select 1 from UA_ActingCheck c
                where c.TokenHash = hash and c.Xid = pg_current_xact_id()
                  and c.Object = any (p_objects)) then
        return;
    end if;
    select array_agg(o.FormName || '.' || o.ObjectName) into held
      from UA2_UserObject u join UA2_Object o on o.ObjectID = u.ObjectID
     where u.UserID = acting and upper(u.Rights) = 'F' and o.Application = 'User Admin'
       and o.FormName || '.' || o.ObjectName = any (p_objects);
    if held is null then
        raise exception 'Administrator % has no right to do this (%)', acting,
            array_to_string(p_objects, ' or ') using errcode = '42501';
    end if;
    insert into UA_ActingCheck (TokenHash, Xid, Object)
    select hash, pg_current_xact_id(), h from unnest(held) h
    on conflict do nothing;
end $$;

-- A record of the database's own; the loading of the schema and its rows
-- by the database's owner (a superuser) leaves none.
create function ua_admin_audit(p_action text, p_target text, p_details text) returns void
language sql volatile security definer set search_path = public, pg_temp as $$
    insert into UA_AdminAudit (ActingAdmin, Action, Target, Details)
    select ua_acting_admin(1), p_action, left(p_target, 20), left(p_details, 3000)
     where not coalesce((select r.rolsuper from pg_roles r where r.rolname = session_user), false)
$$;

-- Logging off: the session's token ends (on every session that carries it).
create function UA_EndActing() returns void
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    token text := current_setting('qb.acting_token', true);
begin
    delete from UA_ActingCheck c where c.Xid < pg_snapshot_xmin(pg_current_snapshot());
    if token is not null and token <> '' then
        update UA_ActingToken t set Ended = now()
         where t.TokenHash = digest(token, 'sha256') and t.Ended is null;
    end if;
    perform set_config('qb.acting_token', '', false);
end $$;
