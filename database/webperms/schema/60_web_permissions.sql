-- The web site's users with their permission values, the organisation tree
-- of groups (built from Parent alone; "ROOT" is its top) and the map of
-- users to groups. Texts the console reads are never NULL.
create table tblWebUserPermission (
    UserID                qb_id not null primary key check (length(UserID) <= 15),
    ProfitCenter          varchar(15) not null default '',
    FinanceAccountingView smallint not null default 0,
    FinanceAccess         smallint not null default 0,
    TradingAccess         smallint not null default 0,
    ManagerAccess         smallint not null default 0,
    AdministrativeAccess  smallint not null default 0,
    SiteAccess            smallint not null default 0
);

create table tblWebOrganization (
    OrganizationName        qb_id not null primary key check (length(OrganizationName) <= 15),
    OrganizationDescription varchar(500) not null default '',
    Parent                  qb_id not null default '' check (length(Parent) <= 15),
    FirstChild              qb_id not null default '',
    NextSibling             qb_id not null default ''
);

create table tblWebUserOrgMap (
    OrganizationName qb_id not null check (length(OrganizationName) <= 15),
    UserID           qb_id not null check (length(UserID) <= 15)
);
create index tblWebUserOrgMap_user on tblWebUserOrgMap (UserID);
create index tblWebUserOrgMap_group on tblWebUserOrgMap (OrganizationName);

-- The group and every group below it, following Parent; a loop in the data
-- ends the walk (union drops what was already found).
create function qb_web_subtree(GroupName text)
returns table (OrganizationName text)
language sql stable as $$
    with recursive below(name) as (
        select o.OrganizationName::text from tblWebOrganization o
         where o.OrganizationName = GroupName::qb_id
        union
        select c.OrganizationName::text from tblWebOrganization c
          join below b on c.Parent = b.name::qb_id
    )
    select name from below
$$;

-- Writes one user's permission row (a new one, or over the old one). Return value 1.
create function UA_Web_CreateUser(userid varchar(15), profitcenter varchar(15),
                                  FinanceAccountingView integer, FinanceAccess integer,
                                  TradingAccess integer, ManagerAccess integer,
                                  AdministrativeAccess integer, SiteAccess integer,
                                  out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    insert into tblWebUserPermission as p
        (UserID, ProfitCenter, FinanceAccountingView, FinanceAccess, TradingAccess,
         ManagerAccess, AdministrativeAccess, SiteAccess)
    values (userid, coalesce(profitcenter, ''), FinanceAccountingView, FinanceAccess,
            TradingAccess, ManagerAccess, AdministrativeAccess, SiteAccess)
    on conflict on constraint tblwebuserpermission_pkey do update
       set ProfitCenter = excluded.ProfitCenter,
           FinanceAccountingView = excluded.FinanceAccountingView,
           FinanceAccess = excluded.FinanceAccess, TradingAccess = excluded.TradingAccess,
           ManagerAccess = excluded.ManagerAccess,
           AdministrativeAccess = excluded.AdministrativeAccess,
           SiteAccess = excluded.SiteAccess;
    return_value := 1;
end $$;

-- Puts a user into a group unless he is in it already. Return value 1.
create function UA_Web_CreateMapUserGroup(UserID varchar(15), OrganizationName varchar(15),
                                          out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if not exists (select 1 from tblWebUserOrgMap m
                    where m.UserID = UserID::qb_id and m.OrganizationName = OrganizationName::qb_id) then
        insert into tblWebUserOrgMap (OrganizationName, UserID) values (OrganizationName, UserID);
    end if;
    return_value := 1;
end $$;

-- Removes a user's permission row and every group membership of his.
create function UA_Web_DeleteUser(userid varchar(15)) returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    delete from tblWebUserOrgMap m where m.UserID = userid::qb_id;
    delete from tblWebUserPermission p where p.UserID = userid::qb_id;
end $$;

-- Adds a group under an existing parent. Return value 1; 2 when the name is
-- taken or the parent is no group.
create function UA_Web_CreateGroup(GroupName varchar(15), GroupDes varchar(15), Parent varchar(15),
                                   out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if btrim(coalesce(GroupName, '')) = ''
       or exists (select 1 from tblWebOrganization o where o.OrganizationName = GroupName::qb_id)
       or not exists (select 1 from tblWebOrganization o where o.OrganizationName = Parent::qb_id) then
        return_value := 2;
        return;
    end if;
    insert into tblWebOrganization (OrganizationName, OrganizationDescription, Parent)
    values (GroupName, coalesce(GroupDes, ''), Parent);
    return_value := 1;
end $$;

-- Changes a group's description and parent, and its name when a new one is
-- given (the map rows and the children follow the new name).
create function UA_Web_UpdateGroup(GroupName varchar(15), GroupNewName varchar(15),
                                   GroupDes varchar(500), GroupParent varchar(15)) returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    newName text := coalesce(GroupNewName, GroupName);
begin
    if not exists (select 1 from tblWebOrganization o where o.OrganizationName = GroupName::qb_id) then
        raise exception 'The group % does not exist.', GroupName;
    end if;
    if not exists (select 1 from tblWebOrganization o where o.OrganizationName = GroupParent::qb_id)
       or exists (select 1 from qb_web_subtree(GroupName) s
                   where s.OrganizationName::qb_id = GroupParent::qb_id) then
        raise exception 'The parent group must be an existing group outside this group''s subtree.';
    end if;
    if btrim(newName) = '' then
        raise exception 'A group needs a name.';
    end if;
    if newName::qb_id <> GroupName::qb_id
       and exists (select 1 from tblWebOrganization o where o.OrganizationName = newName::qb_id) then
        raise exception 'The group % exists already.', newName;
    end if;
    update tblWebOrganization o
       set OrganizationName = newName, OrganizationDescription = coalesce(GroupDes, ''),
           Parent = GroupParent
     where o.OrganizationName = GroupName::qb_id;
    if newName is distinct from GroupName then
        update tblWebOrganization c set Parent = newName where c.Parent = GroupName::qb_id;
        update tblWebUserOrgMap m set OrganizationName = newName
         where m.OrganizationName = GroupName::qb_id;
    end if;
end $$;

-- Removes a group and its memberships; ROOT and a group with child groups stay.
create function UA_Web_DeleteGroup(GroupName varchar(15)) returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    if GroupName::qb_id = 'ROOT'::qb_id then
        raise exception 'The group ROOT cannot be deleted.';
    end if;
    if exists (select 1 from tblWebOrganization c where c.Parent = GroupName::qb_id) then
        raise exception 'The group % has child groups; move or delete them first.', GroupName;
    end if;
    delete from tblWebUserOrgMap m where m.OrganizationName = GroupName::qb_id;
    delete from tblWebOrganization o where o.OrganizationName = GroupName::qb_id;
end $$;
