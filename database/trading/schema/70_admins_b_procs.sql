-- Procedures of the administrators window and the Offices window
-- (parameters are written $n in SQL bodies, where a column of the same name
-- would win).

create function UAD_GetAdminFrontEnds()
returns table ("ApplicationName" varchar)
language sql stable as $$
    select f.ApplicationName from tblAdminFrontEnd f order by f.ApplicationName collate "C"
$$;

-- (Logins are varchar here: a qb_id argument would give the password texts
-- its collation, which regular expressions refuse.)

-- A new administrator. Only a salted hash of the initial password is kept,
-- and he must choose his own at the first login. It runs with its owner's
-- rights, to set that password.
create function UAD_INStblAdministrator_V4(
    p_login varchar(15), p_name varchar(45), p_privilege integer, p_isFirm varchar(1),
    p_type integer, p_password varchar(32), p_frontEnds varchar(500), p_billable varchar(1))
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if p_login is null or trim(p_login) = '' then
        raise exception 'An administrator needs a login' using errcode = '23502';
    end if;
    insert into tblAdministrator (adminUser, adminName, userType, adminPrivilege, isFirm,
                                  BillableSubscriber, Application)
    values (trim(p_login), coalesce(p_name, ''), p_type, coalesce(p_privilege, 0), p_isFirm,
            p_billable, coalesce(p_frontEnds, ''));
    if ua_set_admin_password(p_login, p_password, 1, 1) <> 0 then
        raise exception 'The initial password does not meet the password rules'
            using errcode = '22023';
    end if;
end $$;

-- Changes an administrator. An empty password leaves the stored one as it is;
-- another one is set as an administrator's reset (with its owner's rights,
-- as the new administrator's), which needs the right a reset needs.
create function UAD_UPDtblAdministrator_V3(
    p_login varchar(15), p_name varchar(45), p_privilege integer, p_isFirm varchar(1),
    p_type integer, p_password varchar(32), p_frontEnds varchar(500), p_billable varchar(1))
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    update tblAdministrator a
       set adminName = coalesce(p_name, ''), userType = p_type,
           adminPrivilege = coalesce(p_privilege, 0), isFirm = p_isFirm,
           BillableSubscriber = p_billable, Application = coalesce(p_frontEnds, '')
     where a.adminUser = p_login;
    if not found then
        raise exception 'No administrator %', p_login using errcode = 'P0002';
    end if;
    if coalesce(p_password, '') <> '' then
        perform ua_require_right(array['frmAdminUser.cmdChangePassword']);
    end if;
    if coalesce(p_password, '') <> '' and ua_set_admin_password(p_login, p_password, 1) <> 0 then
        raise exception 'The password does not meet the password rules' using errcode = '22023';
    end if;
end $$;

-- -1: no such administrator. Otherwise his rows go with his offices, his
-- object rights and his password, all or none.
create function UAD_DeleteAdminUser_V2(adminUser varchar(15), out return_value integer)
language plpgsql as $$
declare
    login varchar := ua_admin_login($1);
begin
    if login is null then
        return_value := -1;
        return;
    end if;
    delete from tblOfficePrivilege p where p.adminUser = login;
    delete from UA2_UserObject u where u.UserID = login;
    delete from tblAdministrator a where a.adminUser = login;
    return_value := 0;
end $$;

-- Offices that have a trader of the firm, the way UAd_LoadFirmsfromOffices
-- finds firms; every office without a firm.
create function UAd_LoadOfficesbyFirm(Firm qb_id default null)
returns table ("name" varchar, "AccountCode" varchar)
language sql stable as $$
    select o.Name, o.AccountCode::varchar
      from tblOffices o
     where $1 is null
        or exists (select 1 from tblUser u where u.AccountCode = o.AccountCode and u.Firm = $1)
     order by o.Name, o.AccountCode collate "C"
$$;

-- The offices of the traders tied to a funding account (tblFundingAccount).
create function UA_GetTraderOfficesForFundAcct(FundId qb_id)
returns table ("Name" varchar)
language sql stable as $$
    select distinct o.Name
      from tblFundingAccount f
      join tblUser u on u.TraderID = f.TraderID
      join tblOffices o on o.AccountCode = u.AccountCode
     where f.FundId = $1
     order by o.Name
$$;

create function UAD_DELtblOfficePrivilege(p_login qb_id)
returns void
language sql as $$
    delete from tblOfficePrivilege p where p.adminUser = $1
$$;

-- Grants the offices of a list of codes separated by "," (blanks around a
-- code do not count). An unknown code fails the whole call.
create function UAD_INStblOfficePrivilege(p_login qb_id, p_codes varchar(8000))
returns void
language plpgsql as $$
declare
    login varchar := ua_admin_login(p_login);
    code text;
    office varchar;
begin
    if login is null then
        raise exception 'No administrator %', p_login using errcode = 'P0002';
    end if;
    foreach code in array string_to_array(coalesce(p_codes, '')::text collate "C", ',') loop
        select o.AccountCode into office from tblOffices o where o.AccountCode = trim(code)::qb_id;
        if office is null then
            raise exception 'Unknown office code "%"', trim(code) using errcode = '23503';
        end if;
        insert into tblOfficePrivilege (adminUser, AccountCode) values (login, office)
            on conflict do nothing;
    end loop;
end $$;

-- The highest office code that is made of digits only (as stored), by its
-- number; NULL when no code is.
create function UAD_NextAccountCode()
returns table (lastacccode varchar)
language sql stable as $$
    select (select trim(o.AccountCode)::varchar
              from tblOffices o
             where trim(o.AccountCode)::text collate "C" ~ '^[0-9]+$'
             order by trim(o.AccountCode)::numeric desc, o.AccountCode collate "C"
             limit 1)
$$;

create function UAD_GetOfficeTraders(AccountCode qb_id)
returns table ("TraderID" varchar, "Name" varchar, "OldRep" varchar)
language sql stable as $$
    select u.TraderID::varchar, coalesce(u.Name, ''), coalesce(b.OldRep, '')
      from tblUser u
      left join tblBrokerageAccount b on b.TraderID = u.TraderID
     where u.AccountCode = $1
     order by u.TraderID, u.TraderID collate "C"
$$;

-- A new office goes to every administrator who takes new offices (isFirm "Y").
create function UAD_AddOfficeToAdmin(OfficeCode qb_id)
returns void
language plpgsql as $$
begin
    if not exists (select 1 from tblOffices o where o.AccountCode = $1) then
        raise exception 'Unknown office code "%"', $1 using errcode = '23503';
    end if;
    insert into tblOfficePrivilege (adminUser, AccountCode)
    select a.adminUser, o.AccountCode
      from tblAdministrator a, tblOffices o
     where a.isFirm = 'Y' and o.AccountCode = $1
    on conflict do nothing;
end $$;
