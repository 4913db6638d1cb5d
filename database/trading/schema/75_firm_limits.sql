-- Firm limits, the kill switch and the users of a firm (procedures over
-- tblTraderThreshold and tblUser), and the audit codes the audit log viewer
-- lists beside those of the core.

-- The kill switch's mark on every trader of a killed firm: who stopped his
-- trading, when, and from which workstation.
alter table tblUser
    add column TradingStoppedBy varchar(15),
    add column TradingStoppedAt timestamp,
    add column TradingStoppedIP varchar(16);

insert into tblAuditCode (auditCode, AuditAction) values
    (13, 'Password Change'),
    (30, 'IPO Add'),
    (91, 'Notice')
on conflict (auditCode) do nothing;

-- One row per firm that has traders in the administrator's offices, with its
-- limits (nulls when the firm has none).
create function UA_RetrieveFromTraderThreshold(adminUser varchar(6))
returns table ("MPID" varchar, "MaxBP" integer, "MaxOrderSize" integer, "MaxFloatingBP" integer)
language sql stable as $$
    select rtrim(coalesce(m.MPID, f.Firm))::varchar, t.MaxBP, t.MaxOrderSize, t.MaxFloatingBP
      from (select min(u.Firm) as Firm
              from tblUser u
              join tblOfficePrivilege p on p.AccountCode = u.AccountCode
             where p.adminUser = $1::qb_id and u.Firm is not null and rtrim(u.Firm) <> ''
             group by u.Firm) f
      left join tblMPID m on m.MPID = f.Firm
      left join tblTraderThreshold t on t.MPID = f.Firm
     order by f.Firm, f.Firm collate "C"
$$;

-- Stores a firm's three limits as given (a null stays null). A firm that is
-- not in tblMPID is refused.
create function UA_PopulateTraderThreshold(
    MPID varchar(4), MaxBP integer, MaxOrderSize integer, MaxFloatingBP integer)
returns void
language plpgsql as $$
declare
    firm qb_id;
begin
    select m.MPID into firm from tblMPID m where m.MPID = $1::qb_id;
    if not found then
        raise exception 'Unknown firm %', $1 using errcode = '23503';
    end if;
    insert into tblTraderThreshold as t (MPID, MaxBP, MaxOrderSize, MaxFloatingBP)
    values (firm, $2, $3, $4)
    on conflict on constraint tblTraderThreshold_pkey do update
        set MaxBP = excluded.MaxBP, MaxOrderSize = excluded.MaxOrderSize,
            MaxFloatingBP = excluded.MaxFloatingBP;
end $$;

-- -2 when no trader of the firm is in the administrator's offices. Otherwise
-- every trader of the firm gets buying power 0 and the stopped-trading mark,
-- and the traders to tell come back, the id first.
create function UA_KillSwitchByMPID(
    AdminUser varchar(15), IP varchar(16), MPID char(4),
    out return_value integer, out rs1 refcursor)
language plpgsql as $$
begin
    if not exists (select 1
                     from tblUser u
                     join tblOfficePrivilege p on p.AccountCode = u.AccountCode
                    where p.adminUser = $1::qb_id and u.Firm = $3::qb_id) then
        return_value := -2;
        return;
    end if;
    update tblUser u
       set BeginningBalance = 0, TradingStoppedBy = rtrim($1),
           TradingStoppedAt = localtimestamp(0), TradingStoppedIP = $2
     where u.Firm = $3::qb_id;
    open rs1 for
        select rtrim(u.TraderID)::varchar as "TraderID", u.Name as "Name"
          from tblUser u
         where u.Firm = $3::qb_id
         order by u.TraderID, u.TraderID collate "C";
    return_value := 0;
end $$;

-- The firm's traders with their buying power.
create function UA_RetrieveTrader_BP_ByMPID(mpid varchar(4))
returns table ("TraderID" varchar, "Name" varchar, "BuyingPower" numeric)
language sql stable as $$
    select rtrim(u.TraderID)::varchar, u.Name, trim_scale(u.BeginningBalance)
      from tblUser u
     where u.Firm = $1::qb_id
     order by u.TraderID, u.TraderID collate "C"
$$;
