-- Procedures of the permission model (parameters are written $n in the SQL
-- bodies, where a column of the same name would win). None of them commits: a grant runs
-- inside the transaction its caller holds open.

-- The rights of one administrator on the objects of one form.
create function UA2_Perm_GetObjectPermissions(Login qb_id, FormName varchar(50), Application varchar(50))
returns table (ObjectName varchar, Rights varchar)
language sql stable as $$
    select o.ObjectName, u.Rights
      from UA2_UserObject u
      join UA2_Object o on o.ObjectID = u.ObjectID
     where u.UserID = $1 and o.FormName = $2 and o.Application = $3
     order by o.ObjectName collate "C"
$$;

create function UA2_Perm_GetPrivilege()
returns table (Privilege varchar)
language sql stable as $$
    select p.Privilege from UA2_Privilege p order by p.Privilege collate "C"
$$;

-- A user holds a privilege when he holds the right "F" on every one of its
-- objects (grants store object rights only).
create function UA2_GetPrivilegeByUser(Login qb_id)
returns table (Privilege varchar)
language sql stable as $$
    select p.Privilege
      from UA2_Privilege p
     where exists (select 1 from UA2_PrivilegeObject po where po.Privilege = p.Privilege)
       and not exists (
           select 1 from UA2_PrivilegeObject po
            where po.Privilege = p.Privilege
              and not exists (select 1 from UA2_UserObject u
                               where u.UserID = $1 and u.ObjectID = po.ObjectID
                                 and upper(u.Rights) = 'F'))
     order by p.Privilege collate "C"
$$;

create function UA2_Perm_GetPrivilegeObject(Privilege varchar(50))
returns table (ObjectID integer)
language sql stable as $$
    select po.ObjectID from UA2_PrivilegeObject po where po.Privilege = $1 order by po.ObjectID
$$;

-- Writes one right; the same object given twice keeps the last right.
create function UA2_Perm_InsertObjectPermission(Login qb_id, UserID qb_id, ObjectID integer, Rights varchar(15))
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    perform ua2_require_administrator(Login);
    insert into UA2_UserObject as u (UserID, ObjectID, Rights)
    values (UserID, ObjectID, Rights)
    on conflict on constraint ua2_userobject_pkey do update set Rights = excluded.Rights;
end $$;

create function UA2_Perm_RemoveAllObjects(Login qb_id, UserID qb_id, Application varchar(50))
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    perform ua2_require_administrator(Login);
    delete from UA2_UserObject u
     using UA2_Object o
     where o.ObjectID = u.ObjectID and u.UserID = UserID and o.Application = Application;
end $$;
