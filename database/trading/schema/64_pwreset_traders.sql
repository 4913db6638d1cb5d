-- Traders' passwords, set by an administrator's reset (or by the trader's own
-- change through the front ends). Only salted hashes are stored; the clear
-- text exists just inside the call that sets or checks it. The rules are the
-- administrators' (ua_password_meets_rules).

create table tblTraderPassword (
    TraderID    qb_id not null primary key check (length(TraderID) <= 20)
                    references tblUser (TraderID) on update cascade on delete cascade,
    PassHash    text        not null,
    PassChanged timestamptz not null default now(),
    MustChange  smallint    not null default 0   -- 0 no, 2 set by an administrator
        check (MustChange in (0, 2))
);

-- Why a trader's new password is refused, by every procedure that stores
-- one: -4 it holds "|", "@" or "%", which frame the platform's messages;
-- -2 the rules refuse it (ua_password_meets_rules); 0 it is accepted.
-- (Read in collation "C": a caller's id argument would give the password
-- its case-blind collation, which regular expressions refuse.)
create function ua_trader_password_refusal(p_password text) returns integer
language sql stable as $$
    select case when p_password collate "C" ~ '[|@%]' then -4
                when not ua_password_meets_rules(p_password collate "C") then -2
                else 0 end
$$;

-- Sets a trader's password.
--   isAdminReset 1: an administrator's reset; the trader must choose a new
--     password at his next login.
--   isAdminReset 0: the trader's own change; it must differ from the current one.
-- Result: 0 set; -1 no such trader; -2 the rules refuse it; -3 same as the
--   current password; -4 it holds "|", "@" or "%", which frame the platform's
--   messages.
-- It runs with its owner's rights: the caller never reads a hash.
create function usp_UPDPasswordTrader(UserID varchar(15), newPassword varchar(32), isAdminReset smallint default 0,
                                      out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
#variable_conflict use_variable
declare
    trader qb_id;
    current_hash text;
    own boolean := coalesce(isAdminReset, 0) = 0;
begin
    -- The console resets, with the right of the account editor's password box.
    perform ua_require_right(array['frmUserMgmt.txtPassword']);
    select u.TraderID into trader from tblUser u where u.TraderID = btrim(UserID)::qb_id;
    if trader is null then
        return_value := -1;
        return;
    end if;
    return_value := ua_trader_password_refusal(newPassword);
    if return_value <> 0 then
        return;
    end if;
    select p.PassHash into current_hash from tblTraderPassword p where p.TraderID = trader for update;
    if own and current_hash is not null and crypt(newPassword, current_hash) = current_hash then
        return_value := -3;
        return;
    end if;
    perform ua_store_trader_password(trader, newPassword, case when own then 0 else 2 end::smallint);
    return_value := 0;
end $$;

-- Stores a trader's new password as a salted hash (MustChange 2: set by an
-- administrator). It runs with its owner's rights, for the procedures that
-- set a password without reading the table.
create function ua_store_trader_password(p_trader text, p_password text, p_must_change smallint)
returns void
language sql volatile security definer set search_path = public, pg_temp as $$
    insert into tblTraderPassword as p (TraderID, PassHash, PassChanged, MustChange)
    values (btrim(p_trader), ua_hash_password(p_password), now(), p_must_change)
    on conflict (TraderID) do update
        set PassHash = excluded.PassHash, PassChanged = excluded.PassChanged, MustChange = excluded.MustChange
$$;

-- The check the trading servers make at a trader's login: the password is
-- the trader's current one.
create function ua_trader_password_matches(p_trader text, p_password text) returns boolean
language sql stable as $$
    select coalesce((select crypt(p_password, p.PassHash) = p.PassHash
                       from tblTraderPassword p where p.TraderID = btrim(p_trader)::qb_id), false)
$$;

-- The administrators screen's Change Password button, a right of its own.
select ua2_define_privilege('Administration', 'frmAdminUser', array['cmdChangePassword']);
