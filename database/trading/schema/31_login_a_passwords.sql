-- Administrators' passwords and the rules they follow. Only salted hashes are
-- stored; the clear text exists just inside the call that checks or sets it.
create extension if not exists pgcrypto;

create table UA_PasswordPolicy (
    PolicyID        smallint primary key default 1 check (PolicyID = 1),
    ExpiryDays      integer  not null default 90 check (ExpiryDays >= 0), -- 0: never expires
    WarnDays        integer  not null default 5 check (WarnDays >= 0),
    MaxFailedLogins integer  not null default 5 check (MaxFailedLogins > 0),
    MinLength       integer  not null default 6 check (MinLength between 1 and 32),
    MinGroups       integer  not null default 3 check (MinGroups between 0 and 4),
    HashCost        integer  not null default 8 check (HashCost between 4 and 16),
    ActingIdleHours integer  not null default 24 check (ActingIdleHours > 0) -- a token unused this long ends
);
insert into UA_PasswordPolicy (PolicyID) values (1);

create table UA_AdminPassword (
    adminUser    varchar(15) primary key references tblAdministrator (adminUser)
                     on update cascade on delete cascade,
    PassHash     text        not null,
    PassChanged  timestamptz not null default now(),
    FailedLogins integer     not null default 0,
    LockedOut    boolean     not null default false,
    MustChange   smallint    not null default 0   -- 0 no, 1 new password required, 2 set by an administrator
        check (MustChange in (0, 1, 2))
);

-- At least MinLength characters, at most 32, and characters of MinGroups of
-- the four groups: A-Z, a-z, 0-9, anything else.
create function ua_password_meets_rules(p_password text) returns boolean
language plpgsql stable as $$
declare
    pol UA_PasswordPolicy;
    groups integer;
begin
    select * into pol from UA_PasswordPolicy where PolicyID = 1;
    if p_password is null or length(p_password) < pol.MinLength or length(p_password) > 32 then
        return false;
    end if;
    groups := (p_password ~ '[A-Z]')::int + (p_password ~ '[a-z]')::int
            + (p_password ~ '[0-9]')::int + (p_password ~ '[^A-Za-z0-9]')::int;
    return groups >= pol.MinGroups;
end $$;

create function ua_hash_password(p_password text) returns text
language sql volatile as $$
    select crypt(p_password, gen_salt('bf', (select HashCost from UA_PasswordPolicy where PolicyID = 1)))
$$;

-- Result of a login attempt, as the login window reads it:
--   0 admitted; 1, 2, 3, 5 admitted, days before the password expires (never 4,
--   which the window reads as a refusal: on that day no warning is given);
--   -5 locked out; -6 a new password is required (first login, or expired);
--   -7 the password was set by an administrator; -1 invalid login or password.
-- Each wrong password counts; MaxFailedLogins in a row lock the login out
-- until an administrator sets a new password. It runs with its owner's
-- rights: the caller never reads a hash.
create function ua_check_admin_password(p_login text, p_password text) returns integer
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    pol UA_PasswordPolicy;
    rec UA_AdminPassword;
    days_left integer;
begin
    select * into pol from UA_PasswordPolicy where PolicyID = 1;
    select p.* into rec from UA_AdminPassword p where p.adminUser = ua_admin_login(p_login) for update;
    if rec.adminUser is null then
        perform crypt(coalesce(p_password, ''), gen_salt('bf', pol.HashCost)); -- answers as slowly as a real check
        return -1;
    end if;
    if rec.LockedOut then
        return -5;
    end if;
    if p_password is null or crypt(p_password, rec.PassHash) <> rec.PassHash then
        update UA_AdminPassword p
           set FailedLogins = p.FailedLogins + 1,
               LockedOut = p.FailedLogins + 1 >= pol.MaxFailedLogins
         where p.adminUser = rec.adminUser
        returning p.LockedOut into rec.LockedOut;
        return case when rec.LockedOut then -5 else -1 end;
    end if;
    if rec.FailedLogins <> 0 then
        update UA_AdminPassword p set FailedLogins = 0 where p.adminUser = rec.adminUser;
    end if;
    if rec.MustChange = 2 then
        return -7;
    end if;
    if rec.MustChange = 1 then
        return -6;
    end if;
    if pol.ExpiryDays > 0 then
        days_left := (rec.PassChanged::date + pol.ExpiryDays) - current_date;
        if days_left <= 0 then
            return -6;
        end if;
        if days_left <= pol.WarnDays and days_left in (1, 2, 3, 5) then
            return days_left;
        end if;
    end if;
    return 0;
end $$;

-- Sets a password.
--   p_admin_reset 0: the owner's own change; it must differ from the current
--     password and is refused while the login is locked out.
--   p_admin_reset 1: an administrator sets it for someone else; it lifts a
--     lock-out, and the owner must choose a new one at his next login (-7).
--   p_must_change overrides the flag written (1: new administrators, -6).
-- Result: 0 set; -1 no such administrator; -2 the rules refuse it;
--   -3 same as the current password; -5 locked out.
-- It runs with its owner's rights, like the check.
create function ua_set_admin_password(p_login text, p_password text, p_admin_reset integer default 0,
                                      p_must_change integer default null)
returns integer
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    login varchar;
    rec UA_AdminPassword;
    own boolean := coalesce(p_admin_reset, 0) = 0;
begin
    login := ua_admin_login(p_login);
    if login is null then
        return -1;
    end if;
    if not ua_password_meets_rules(p_password) then
        return -2;
    end if;
    select p.* into rec from UA_AdminPassword p where p.adminUser = login for update;
    if own then
        if rec.adminUser is null then
            return -1;
        end if;
        if rec.LockedOut then
            return -5;
        end if;
        if crypt(p_password, rec.PassHash) = rec.PassHash then
            return -3;
        end if;
    end if;
    insert into UA_AdminPassword as p (adminUser, PassHash, PassChanged, FailedLogins, LockedOut, MustChange)
    values (login, ua_hash_password(p_password), now(), 0, false,
            coalesce(p_must_change, case when own then 0 else 2 end))
    on conflict (adminUser) do update
        set PassHash = excluded.PassHash, PassChanged = excluded.PassChanged,
            FailedLogins = 0, LockedOut = false, MustChange = excluded.MustChange;
    return 0;
end $$;
