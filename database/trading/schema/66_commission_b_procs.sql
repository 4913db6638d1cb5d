-- Procedures of the account editor's Commission section and of the commission
-- copy to other traders.

create function UAD_GetCommTypes()
returns table ("CommType" varchar)
language sql stable as $$
    select t.CommType from tblCommTypes t order by t.SortOrder, t.CommType
$$;

-- The trader's commission record with his account, old branch and rep, FDID
-- and current discount; no row when he has no commission record.
create function UAD_GetTraderCommInfo_V3(TraderID varchar(8), out return_value integer,
                                         out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select coalesce(b.traderAccount, '')::varchar as "traderAccount",
               c.traderCommissionSchedule as "traderCommissionSchedule",
               c.traderFlatCommission as "traderFlatCommission",
               a.FDID as "FDID",
               c.Fundacct as "Fundacct",
               c.traderCommissionType as "traderCommissionType",
               c.traderClearingFirm as "traderClearingFirm",
               d.commissionDiscount as "commissionDiscount",
               d.DiscountEndDate as "DiscountEndDate",
               b.OldBranch as "OLDBRANCH",
               b.OldRep as "OLDREP",
               c.TraderMinEquCommission as "TraderMinEquCommission",
               c.TraderMinOptCommission as "TraderMinOptCommission"
          from tblTraderCommission c
          left join tblBrokerageAccount b on b.TraderID = c.TraderID
          left join tblAddress70A a on a.TraderID = c.TraderID
          left join lateral (select x.commissionDiscount, x.DiscountEndDate
                               from tblCommissionDiscount x
                              where x.TraderID = c.TraderID
                              order by x.DiscountID desc limit 1) d on true
         where c.TraderID = btrim(TraderID)::qb_id;
    return_value := 0;
end $$;

-- Writes the trader's commission record (added when he has none) and his
-- clearing account. 0 saved; 1 unknown trader, 2 unknown commission type,
-- 3 unknown clearing code, nothing written then.
create function UAD_UpdateCommissions_V2(
    TraderID varchar(6), traderAccount varchar(20), traderCommissionSchedule integer,
    traderCommissionType varchar(15), traderFlatCommission numeric(20, 10),
    traderClearingFirm varchar(10), traderMinEquCommission numeric(20, 10),
    traderMinOptCommission numeric(20, 10), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    trader qb_id := btrim(TraderID)::qb_id;
    clearing varchar(10) := btrim(coalesce(traderClearingFirm, ''));
begin
    if not exists (select 1 from tblUser u where u.TraderID = trader) then
        return_value := 1;
        return;
    end if;
    if not exists (select 1 from tblCommTypes t where t.CommType = btrim(traderCommissionType)) then
        return_value := 2;
        return;
    end if;
    if clearing <> '' and not exists (select 1 from tblMPID m where m.ClearingCode = clearing::qb_id) then
        return_value := 3;
        return;
    end if;
    insert into tblTraderCommission as c (TraderID, traderCommissionSchedule, traderCommissionType,
                                          traderFlatCommission, traderClearingFirm,
                                          TraderMinEquCommission, TraderMinOptCommission)
    values (trader, traderCommissionSchedule, btrim(traderCommissionType), traderFlatCommission,
            clearing, traderMinEquCommission, traderMinOptCommission)
    on conflict on constraint tbltradercommission_pkey do update
        set traderCommissionSchedule = excluded.traderCommissionSchedule,
            traderCommissionType = excluded.traderCommissionType,
            traderFlatCommission = excluded.traderFlatCommission,
            traderClearingFirm = excluded.traderClearingFirm,
            TraderMinEquCommission = excluded.TraderMinEquCommission,
            TraderMinOptCommission = excluded.TraderMinOptCommission;
    insert into tblBrokerageAccount as b (TraderID, traderAccount)
    values (trader, coalesce(traderAccount, ''))
    on conflict on constraint tblbrokerageaccount_pkey do update
        set traderAccount = excluded.traderAccount;
    return_value := 0;
end $$;

-- A new current discount; the earlier ones stay as history. 1 unknown trader.
create function UAD_InsertCommissionDiscount(TraderID varchar(6), commissionDiscount numeric(20, 10),
                                             DiscountEndDate timestamp, out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    trader qb_id := btrim(TraderID)::qb_id;
begin
    if not exists (select 1 from tblUser u where u.TraderID = trader) then
        return_value := 1;
        return;
    end if;
    insert into tblCommissionDiscount (TraderID, commissionDiscount, DiscountEndDate)
    values (trader, commissionDiscount, DiscountEndDate);
    return_value := 0;
end $$;

-- Sets the FDID of the trader's 70A record (added when he has none); with an
-- account, of the 70A records of that account. 1 nothing to set.
create function usp_UpdateFDIDinAddress70A(Trader varchar(8), Account varchar(20),
                                           FDID varchar(25), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    trader_id qb_id := btrim(Trader)::qb_id;
begin
    if Account is not null then
        update tblAddress70A a set FDID = FDID where a.Account = Account;
        return_value := case when found then 0 else 1 end;
        return;
    end if;
    if not exists (select 1 from tblUser u where u.TraderID = trader_id) then
        return_value := 1;
        return;
    end if;
    insert into tblAddress70A as a (TraderID, FDID) values (trader_id, FDID)
    on conflict on constraint tbladdress70a_pkey do update set FDID = excluded.FDID;
    return_value := 0;
end $$;

-- Gives every target trader (the list split at ",") this schedule, type and
-- flat commission; a target without a record gets one. All targets or none:
-- -1 a blank target, -2 a target that is not a trader, -3 an unknown
-- commission type, nothing written then.
create function UAD_CopyCommissions(TraderID varchar(8000), traderCommissionSchedule integer,
                                    traderCommissionType varchar(15),
                                    traderFlatCommission numeric(20, 10), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    t record;
begin
    select * into t from qb_copy_targets(TraderID);
    if t.targets is null then
        return_value := t.failure;
        return;
    end if;
    if not exists (select 1 from tblCommTypes c where c.CommType = btrim(traderCommissionType)) then
        return_value := -3;
        return;
    end if;
    insert into tblTraderCommission as c (TraderID, traderCommissionSchedule, traderCommissionType,
                                          traderFlatCommission)
    select target, traderCommissionSchedule, btrim(traderCommissionType), traderFlatCommission
      from unnest(t.targets) as target
    on conflict on constraint tbltradercommission_pkey do update
        set traderCommissionSchedule = excluded.traderCommissionSchedule,
            traderCommissionType = excluded.traderCommissionType,
            traderFlatCommission = excluded.traderFlatCommission;
    return_value := 0;
end $$;
