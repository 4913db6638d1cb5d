-- Procedures of the account editor's lookup, account status and overview.

-- The administrator's traders that match a lookup value: the trader whose id
-- equals the value when there is one, else every trader whose id starts with
-- the value or whose name contains it. LIKE wildcards in the value match
-- themselves. Blanks around the value do not count; a blank value matches
-- nothing. Lookup type 5 is the editor's; the others answer the same way.
create function UAD_LookupTrader_V3(
    LookUpValue varchar(15), LookUpType integer, adminUser varchar(15),
    out return_value integer, out rs1 refcursor)
language plpgsql as $$
declare
    v       text := btrim(coalesce(LookUpValue, ''), ' ');
    pattern text;
begin
    pattern := replace(replace(replace(v, '\', '\\'), '%', '\%'), '_', '\_');
    if exists (select 1 from tblUser u
                join tblOfficePrivilege p on p.AccountCode = u.AccountCode
               where p.adminUser = UAD_LookupTrader_V3.adminUser and v <> ''
                 and u.TraderID = v::qb_id) then
        open rs1 for
            select rtrim(u.TraderID)::varchar as "TraderId", u.Name as "TraderName"
              from tblUser u
              join tblOfficePrivilege p on p.AccountCode = u.AccountCode
             where p.adminUser = UAD_LookupTrader_V3.adminUser and u.TraderID = v::qb_id;
    else
        open rs1 for
            select rtrim(u.TraderID)::varchar as "TraderId", u.Name as "TraderName"
              from tblUser u
              join tblOfficePrivilege p on p.AccountCode = u.AccountCode
             where p.adminUser = UAD_LookupTrader_V3.adminUser and v <> ''
               and (qb_like(u.TraderID, pattern || '%')
                    or u.Name ilike '%' || pattern || '%')
             order by u.TraderID, u.TraderID collate "C";
    end if;
    return_value := 0;
end $$;

-- The trader's brokerage account and whether it is closed; no row when the
-- trader has none.
create function UAD_LoadAccountStatus(TraderID qb_id)
returns table ("traderAccount" varchar, "subcat" varchar, "subacct" varchar, "Closed" varchar)
language sql stable as $$
    select b.traderAccount, b.subcat, b.subacct, b.Closed
      from tblBrokerageAccount b
     where b.TraderID = $1
$$;

-- One row with the trader's identity, contacts, company, office, balances and
-- the servers of the front end used last; no row for an unknown trader.
create function UAD_LoadTraderOverview(TraderID qb_id, out return_value integer, out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select u.Name as "TraderName", b.OldAcct as "OldAcct", b.SubAccount as "SubAccount",
               b.OldBranch as "OldBranch", b.OldRep as "OldRep",
               c.PrimaryEmail as "PrimaryEmail", c.SecondaryEmail as "SecondaryEmail",
               c.HomePhone as "HomePhone", c.OfficePhone as "OfficePhone", c.CellPhone as "CellPhone",
               k.CompName as "CompName", k.Principal as "Principal", k.WorkPhone as "WorkPhone",
               k.Email as "Email", o.Name as "Name",
               u.BeginningBalance as "BeginningBalance", a.Equity as "Equity",
               a.Requirement as "Requirement",
               s.QuoteServer as "currentqs", s.Executor as "currentex"
          from tblUser u
          left join tblBrokerageAccount b on b.TraderID = u.TraderID
          left join tblTraderContact c on c.TraderID = u.TraderID
          left join tblTraderCompany k on k.TraderID = u.TraderID
          left join tblOffices o on o.AccountCode = u.AccountCode
          left join tblAccountBalances a on a.TraderID = u.TraderID
          left join lateral (
              select f.QuoteServer, f.Executor
                from tblFrontEndSessions f
               where f.TraderID = u.TraderID
               order by (f.LoggedIn > f.LoggedOut) desc, f.LastActionTime desc nulls last,
                        f.SessionID desc
               limit 1) s on true
         where u.TraderID = TraderID;
    return_value := 0;
end $$;

-- Every front end the trader has used, the latest action first.
create function UAD_TraderFrontEnds(TraderID qb_id, out return_value integer, out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select f.LoggedIn as "LoggedIn", f.LoggedOut as "LoggedOut",
               f.TovrentaVersion as "TovrentaVersion", f.Host as "Host",
               f.LastActionTime as "LastActionTime"
          from tblFrontEndSessions f
         where f.TraderID = TraderID
         order by f.LastActionTime desc nulls last, f.SessionID;
    return_value := 0;
end $$;
