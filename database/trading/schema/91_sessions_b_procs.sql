-- Who is logged on, and the traders of an administrator's offices.

-- One row per front-end session; LoggedIn 1 while it is logged in, else 0.
create function usp_GetWhoIsOn(out return_value integer, out rs1 refcursor)
language plpgsql as $$
begin
    open rs1 for
        select f.TraderID as "TraderId",
               case when f.LoggedIn > f.LoggedOut then 1 else 0 end as "LoggedIn",
               f.Host as "Host", f.TovrentaVersion as "TovrentaVersion",
               f.LastActionTime as "LastActionTime", f.QuoteServer as "currentqs",
               f.QSPort as "QSPort", f.Executor as "currentex"
          from tblFrontEndSessions f
         order by f.TraderID, f.LastActionTime;
    return_value := 0;
end $$;

-- Each trader of the administrator's offices once, with its office's name.
create function UAd_LoadAllGroups(adminUser varchar(15), out return_value integer,
                                  out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select u.TraderID as "trader", o.Name as "GroupBelongsTo"
          from tblUser u
          join tblOffices o on o.AccountCode = u.AccountCode
         where exists (select 1 from tblOfficePrivilege p
                        where p.AccountCode = u.AccountCode and p.adminUser = btrim(adminUser)::qb_id)
         order by u.TraderID, u.TraderID collate "C";
    return_value := 0;
end $$;

-- The server settings of the traders of the administrator's offices: one row
-- per trader and SRV_Ip_<key> configuration key, with the SRV_Port_<key> value.
create function UAD_GetFirmServers(adminUser char(6), out return_value integer,
                                   out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select u.TraderID as "TraderID", o.Name as "OfficeName",
               substr(c.UserKey, 8)::varchar as "ServerType", c.UserValue as "UserValue",
               p.UserValue as "port", u.Firm as "Firm"
          from tblUser u
          join tblOffices o on o.AccountCode = u.AccountCode
          join Configuration c on c.UserID = u.TraderID and qb_like(c.UserKey, 'SRV\_Ip\__%')
          left join Configuration p on p.UserID = u.TraderID
                                   and p.UserKey = ('SRV_Port_' || substr(c.UserKey, 8))::qb_id
         where exists (select 1 from tblOfficePrivilege a
                        where a.AccountCode = u.AccountCode and a.adminUser = btrim(adminUser)::qb_id)
         order by u.TraderID collate "C", c.UserKey collate "C";
    return_value := 0;
end $$;

-- The main window's way to server host management.
select ua2_define_privilege('Sessions and Messaging', 'frmMain', array['cmdServers']);
