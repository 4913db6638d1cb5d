-- The login window's password check and the password change. Both run with
-- their owner's rights, as the helpers they call do.

-- On the console's sessions a check that admits (or asks for a new
-- password) also mints the token by which its sessions act for him
-- (ActingToken; null otherwise): one that asks for a new password lets him
-- change only that.
create function usp_GetPasswordAdmin(UserID varchar(15), PassString varchar(32), out return_value integer,
                                     out ActingToken varchar(64))
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    return_value := ua_check_admin_password(UserID, PassString);
    if not ua_console_session() then
        return;
    elsif return_value in (0, 1, 2, 3, 5) then
        ActingToken := ua_mint_acting_token(UserID, 2);
    elsif return_value in (-6, -7) then
        ActingToken := ua_mint_acting_token(UserID, 1);
    end if;
end $$;

-- isAdminReset 1: an administrator's reset of someone else's password.
-- On the console's sessions an own change is the acting administrator's,
-- whose current password his login checked; a reset needs the right of the
-- administrators screen's Change Password. An own change that was asked for
-- at the login lets him act fully.
create function usp_UPDPasswordAdmin(UserID varchar(15), newPassword varchar(32), isAdminReset smallint default 0,
                                     out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    own boolean := coalesce(isAdminReset, 0) = 0;
    acting varchar;
begin
    if own and ua_console_session() then
        acting := ua_acting_admin(1);
        if acting is null or acting is distinct from ua_admin_login(UserID) then
            raise exception 'Only the acting administrator changes his own password'
                using errcode = '42501';
        end if;
    elsif not own then
        perform ua_require_right(array['frmAdminUser.cmdChangePassword']);
    end if;
    return_value := ua_set_admin_password(UserID, newPassword, isAdminReset);
    if own and acting is not null and return_value = 0 then
        update UA_ActingToken t set Stage = 2
         where t.TokenHash = digest(current_setting('qb.acting_token', true), 'sha256');
    end if;
end $$;
