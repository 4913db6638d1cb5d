-- Procedures of the account editor's Rates section: the charge and rebate
-- lists, their updates and their copies to other traders.

-- The label a liquidity code shows: markets that bill by liquidity name A and
-- R "Non-Billable" and "Billable".
create function qb_liquidity_label(p_market qb_id, p_code varchar) returns varchar
language sql stable as $$
    select case p_code
               when 'A' then case when billing then 'Non-Billable' else 'Add' end
               when 'R' then case when billing then 'Billable' else 'Remove' end
               when 'N' then 'N/A'
               else p_code
           end
      from (select exists (select 1 from tblBillingMarkets b where b.Market = p_market) as billing) m
$$;

-- A rate as the lists show it: plain decimal text, no exponent, no trailing zeros.
create function qb_rate_text(p_rate numeric) returns varchar
language sql immutable as $$
    select trim_scale(p_rate)::varchar
$$;

-- The targets of a copy: the list split at ",", each trimmed. Null when a
-- target is blank (-1) or not a trader (-2), with that code.
create function qb_copy_targets(p_list varchar, out targets qb_id[], out failure integer)
language plpgsql stable as $$
declare
    piece text;
    trader qb_id;
begin
    targets := '{}';
    failure := 0;
    foreach piece in array string_to_array(coalesce(p_list, ''), ',') loop
        if btrim(piece) = '' then
            targets := null;
            failure := -1;
            return;
        end if;
        select u.TraderID into trader from tblUser u where u.TraderID = btrim(piece)::qb_id;
        if trader is null then
            targets := null;
            failure := -2;
            return;
        end if;
        if not trader = any (targets) then
            targets := targets || trader;
        end if;
    end loop;
    if cardinality(targets) = 0 then
        targets := null;
        failure := -1;
    end if;
end $$;

-- ---------------------------------------------------------------- charges

create function usp_AdminCommissionSelect_v3(TraderID varchar(8), out return_value integer,
                                             out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select c.Market::varchar as "Market",
               qb_liquidity_label(c.Market, c.EcnLiquidity) as "ecnLiquidity",
               c.SymbolListing::varchar as "SymbolListing",
               c.isETF::varchar as "isETF",
               qb_rate_text(c.Charge) as "Charge",
               c.ChargeType as "ChargeType",
               c.Sliding as "Sliding"
          from tblCommRates c
         where c.TraderID = btrim(TraderID)::qb_id
         order by c.Market, c.Market collate "C", c.EcnLiquidity, c.SymbolListing, c.isETF;
    return_value := 0;
end $$;

-- Sets the charge and type of one row; a key that matches no row is an error.
create function usp_AdminCommissionUpdate_v3(TraderID varchar(8), Market varchar(50),
                                             EcnLiquidity varchar(1), SymbolListing varchar(15),
                                             isETF char(1), NewCharge numeric(15, 5),
                                             NewChargeType varchar(10), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    update tblCommRates c
       set Charge = NewCharge, ChargeType = NewChargeType
     where c.TraderID = btrim(TraderID)::qb_id and c.Market = Market::qb_id
       and c.EcnLiquidity = EcnLiquidity and c.SymbolListing = SymbolListing::qb_id
       and c.isETF = isETF;
    if not found then
        raise exception 'No charge of % for %/%/%/% to update', TraderID, Market, EcnLiquidity,
            SymbolListing, isETF using errcode = 'P0002';
    end if;
    return_value := 0;
end $$;

-- Gives every target trader (the list split at ",") this charge row: the row
-- on the key is replaced or added. All targets or none: -1 a blank target,
-- -2 a target that is not a trader, nothing written then.
create function usp_AdminComrateCopy(Traderid varchar(8000), ECN varchar(15),
                                     EcnLiquidity varchar(1), symbolListing varchar(8),
                                     isETF varchar(1), Rate numeric(20, 10),
                                     ChargeType varchar(10), Sliding varchar(1),
                                     out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    t record;
begin
    select * into t from qb_copy_targets(Traderid);
    if t.targets is null then
        return_value := t.failure;
        return;
    end if;
    insert into tblCommRates as c (TraderID, Market, EcnLiquidity, SymbolListing, isETF, Charge,
                                   ChargeType, Sliding)
    select target, ECN, EcnLiquidity, symbolListing, isETF, Rate, ChargeType, Sliding
      from unnest(t.targets) as target
    on conflict on constraint tblcommrates_pkey do update
        set Charge = excluded.Charge, ChargeType = excluded.ChargeType, Sliding = excluded.Sliding;
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- rebates

create function upload.usp_AdminRebateSelect_v3(TraderID varchar(8), out return_value integer,
                                                out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select r.Market::varchar as "Market",
               qb_liquidity_label(r.Market, r.EcnLiquidity) as "ecnLiquidity",
               r.SymbolListing::varchar as "SymbolListing",
               r.isETF::varchar as "isETF",
               qb_rate_text(r.Rebate) as "Rebate",
               r.Schedule as "Schedule"
          from upload.tblAdminRebates r
         where r.TraderID = btrim(TraderID)::qb_id
         order by r.Market, r.Market collate "C", r.EcnLiquidity, r.SymbolListing, r.isETF;
    return_value := 0;
end $$;

create function upload.usp_AdminRebateUpdate_v3(TraderID varchar(8), Market varchar(50),
                                                EcnLiquidity varchar(1), SymbolListing varchar(15),
                                                isETF char(1), NewRebate numeric(15, 7),
                                                NewSchedule varchar(1), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    update upload.tblAdminRebates r
       set Rebate = NewRebate, Schedule = NewSchedule
     where r.TraderID = btrim(TraderID)::qb_id and r.Market = Market::qb_id
       and r.EcnLiquidity = EcnLiquidity and r.SymbolListing = SymbolListing::qb_id
       and r.isETF = isETF;
    if not found then
        raise exception 'No rebate of % for %/%/%/% to update', TraderID, Market, EcnLiquidity,
            SymbolListing, isETF using errcode = 'P0002';
    end if;
    return_value := 0;
end $$;

create function usp_AdminRebateCopy(Traderid varchar(8000), ECN varchar(15),
                                    EcnLiquidity varchar(1), symbolListing varchar(8),
                                    isETF varchar(1), Rebate numeric(20, 10),
                                    Schedule varchar(10), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    t record;
begin
    select * into t from qb_copy_targets(Traderid);
    if t.targets is null then
        return_value := t.failure;
        return;
    end if;
    insert into upload.tblAdminRebates as r (TraderID, Market, EcnLiquidity, SymbolListing, isETF,
                                             Rebate, Schedule)
    select target, ECN, EcnLiquidity, symbolListing, isETF, Rebate, Schedule
      from unnest(t.targets) as target
    on conflict on constraint tbladminrebates_pkey do update
        set Rebate = excluded.Rebate, Schedule = excluded.Schedule;
    return_value := 0;
end $$;
