-- Categories of administrator messages and the traders in each.

create table tblAdminMessageCategory (
    ID   smallint not null primary key check (ID > 0),
    Name varchar(50) not null unique
);

create table tblAdminMessageCategoryUser (
    CategoryID smallint not null references tblAdminMessageCategory (ID) on delete cascade,
    TraderID   qb_id not null check (length(TraderID) <= 20)
                   references tblUser (TraderID) on update cascade on delete cascade,
    primary key (CategoryID, TraderID)
);

create function UAD_GetAdminMessageCategories()
returns table ("Name" varchar, "ID" smallint) language sql stable as $$
    select c.Name, c.ID from tblAdminMessageCategory c order by c.Name, c.ID;
$$;

-- The category's traders within the administrator's offices; the id first.
create function UAD_GetAdminMessageUsers_V2(Category integer, AdminUser varchar(50))
returns table ("TraderID" qb_id, "AccountCode" qb_id) language sql stable as $$
    select u.TraderID, u.AccountCode
      from tblAdminMessageCategoryUser m
      join tblUser u on u.TraderID = m.TraderID
     where m.CategoryID = Category
       and exists (select 1 from tblOfficePrivilege p
                    where p.AccountCode = u.AccountCode and p.adminUser = btrim(AdminUser)::qb_id)
     order by u.TraderID, u.TraderID collate "C";
$$;
