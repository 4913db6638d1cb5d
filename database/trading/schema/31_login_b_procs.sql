-- The login window's password check and the password change. Both run with
-- their owner's rights, as the helpers they call do.

create function usp_GetPasswordAdmin(UserID varchar(15), PassString varchar(32), out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    return_value := ua_check_admin_password(UserID, PassString);
end $$;

-- isAdminReset 1: an administrator's reset of someone else's password.
create function usp_UPDPasswordAdmin(UserID varchar(15), newPassword varchar(32), isAdminReset smallint default 0,
                                     out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    return_value := ua_set_admin_password(UserID, newPassword, isAdminReset);
end $$;
