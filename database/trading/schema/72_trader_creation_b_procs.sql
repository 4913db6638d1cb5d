-- Procedures of trader creation and of the settings copy: the new id as a
-- copy of a source account, its account information, and the copies of one
-- kind of settings from a source trader to a target trader.

-- ---------------------------------------------------------------- copies of one kind

-- The two traders of a copy, spelled as tblUser spells them. failure: -1 the
-- source is no trader, -2 the target is none; 0 otherwise.
create function qb_copy_pair(p_dest varchar, p_source varchar,
                             out dest qb_id, out source qb_id, out failure integer)
language plpgsql stable as $$
begin
    failure := 0;
    select u.TraderID into source from tblUser u where u.TraderID = btrim(p_source)::qb_id;
    if source is null then
        failure := -1;
        return;
    end if;
    select u.TraderID into dest from tblUser u where u.TraderID = btrim(p_dest)::qb_id;
    if dest is null then
        failure := -2;
    end if;
end $$;

-- The copies below make the target's rows of their kind the source's.
--   0 done; 1 done, the source had no row of that kind (the target has none
--   now); -1 the source is no trader; -2 the target is none. A source that is
--   the target changes nothing and gives 0.

create function usp_AdminCommissionDuplicate(DestTrader varchar(8), SourceTrader varchar(8),
                                             out return_value integer)
language plpgsql as $$
declare
    p record;
begin
    select * into p from qb_copy_pair(DestTrader, SourceTrader);
    if p.failure <> 0 or p.dest = p.source then
        return_value := p.failure;
        return;
    end if;
    delete from tblCommRates c where c.TraderID = p.dest;
    insert into tblCommRates (TraderID, Market, EcnLiquidity, SymbolListing, isETF, Charge,
                              ChargeType, Sliding)
    select p.dest, c.Market, c.EcnLiquidity, c.SymbolListing, c.isETF, c.Charge, c.ChargeType,
           c.Sliding
      from tblCommRates c where c.TraderID = p.source;
    return_value := case when found then 0 else 1 end;
end $$;

create function upload.usp_AdminRebateDuplicate(DestTrader varchar(8), SourceTrader varchar(8),
                                                out return_value integer)
language plpgsql as $$
declare
    p record;
begin
    select * into p from public.qb_copy_pair(DestTrader, SourceTrader);
    if p.failure <> 0 or p.dest = p.source then
        return_value := p.failure;
        return;
    end if;
    delete from upload.tblAdminRebates r where r.TraderID = p.dest;
    insert into upload.tblAdminRebates (TraderID, Market, EcnLiquidity, SymbolListing, isETF,
                                        Rebate, Schedule)
    select p.dest, r.Market, r.EcnLiquidity, r.SymbolListing, r.isETF, r.Rebate, r.Schedule
      from upload.tblAdminRebates r where r.TraderID = p.source;
    return_value := case when found then 0 else 1 end;
end $$;

-- Copies the Configuration rows of the keys that match one of the patterns.
create function qb_copy_keys(p_dest qb_id, p_source qb_id, p_patterns text[])
returns integer
language plpgsql as $$
begin
    delete from Configuration c
     where c.UserID = p_dest and exists (select 1 from unnest(p_patterns) k where qb_like(c.UserKey, k));
    insert into Configuration (UserID, UserKey, UserValue)
    select p_dest, c.UserKey, c.UserValue
      from Configuration c
     where c.UserID = p_source and exists (select 1 from unnest(p_patterns) k where qb_like(c.UserKey, k));
    return case when found then 0 else 1 end;
end $$;

-- The server settings: the keys beginning "SRV_".
create function usp_AdminServersDuplicate(DestTrader varchar(8), SourceTrader varchar(8),
                                          out return_value integer)
language plpgsql as $$
declare
    p record;
begin
    select * into p from qb_copy_pair(DestTrader, SourceTrader);
    if p.failure <> 0 or p.dest = p.source then
        return_value := p.failure;
        return;
    end if;
    return_value := qb_copy_keys(p.dest, p.source, array['SRV\_%']);
end $$;

-- One settings category; -3 for an unknown category.
create function usp_CopyQBTargetKey_v2(SourceID varchar(8), DestID varchar(8), Category integer,
                                       out return_value integer)
language plpgsql as $$
declare
    p record;
    patterns text[];
begin
    select * into p from qb_copy_pair(DestID, SourceID);
    if p.failure <> 0 then
        return_value := p.failure;
        return;
    end if;
    if not exists (select 1 from tblQBCategory c where c.ID = Category) then
        return_value := -3;
        return;
    end if;
    if p.dest = p.source then
        return_value := 0;
        return;
    end if;
    select coalesce(array_agg(k.KeyPattern::text), '{}') into patterns
      from tblQBCategoryKey k where k.CategoryID = Category;
    return_value := qb_copy_keys(p.dest, p.source, patterns);
end $$;

-- The settings categories in their order.
create function usp_GetQBCategoryNames()
returns table ("CategoryDescription" varchar, "ID" integer)
language sql stable as $$
    select c.CategoryDescription, c.ID from tblQBCategory c order by c.ID
$$;

-- ---------------------------------------------------------------- the new id

-- Creates dest_user as a copy of source_user's account: the trader row with
-- its office, firm and limits, the brokerage account (without its number),
-- the buying-power formula and the commission record. Keys, rates and
-- servers are not copied (their own copies do that).
--   0 created; -1 the source is no trader; -2 the new id exists already (in
--   any office); -3 the new id is blank.
create function sp_copy_user(source_user qb_id, dest_user qb_id, out return_value integer)
language plpgsql as $$
declare
    source qb_id;
    dest qb_id := btrim(dest_user);
begin
    if coalesce(dest, '') = '' then
        return_value := -3;
        return;
    end if;
    select u.TraderID into source from tblUser u where u.TraderID = btrim(source_user)::qb_id;
    if source is null then
        return_value := -1;
        return;
    end if;
    insert into tblUser (TraderID, AccountCode, Firm, DefaultShares, SecondaryMaxShareQuantity,
                         MaxContracts, SecondaryMaxFloatingBP, ShortRequestRateLimit,
                         QBTOptionsLevel, OrderCapacity, RepCode, ClassCode)
    select dest, u.AccountCode, u.Firm, u.DefaultShares, u.SecondaryMaxShareQuantity,
           u.MaxContracts, u.SecondaryMaxFloatingBP, u.ShortRequestRateLimit, u.QBTOptionsLevel,
           u.OrderCapacity, u.RepCode, u.ClassCode
      from tblUser u where u.TraderID = source
    on conflict (TraderID) do nothing;
    if not found then
        return_value := -2;
        return;
    end if;
    insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, Closed, SubAccount)
    select dest, '', b.subcat, b.subacct, 'F', b.SubAccount
      from tblBrokerageAccount b where b.TraderID = source;
    insert into tblAllTraders (TraderID, Formula, Delta, SubAccount)
    select dest, a.Formula, a.Delta, a.SubAccount from tblAllTraders a where a.TraderID = source;
    insert into tblTraderCommission (TraderID, traderCommissionSchedule, traderCommissionType,
                                     traderFlatCommission, traderClearingFirm,
                                     TraderMinEquCommission, TraderMinOptCommission)
    select dest, c.traderCommissionSchedule, c.traderCommissionType, c.traderFlatCommission,
           c.traderClearingFirm, c.TraderMinEquCommission, c.TraderMinOptCommission
      from tblTraderCommission c where c.TraderID = source;
    return_value := 0;
end $$;

-- The new trader's own data: name, account number, office (which decides
-- who sees the trader), firm (blank keeps the copied one), NYSE VAN and the
-- password, kept only as a hash (blank leaves it unset); the trader chooses
-- his own at his first login. It runs with its owner's rights, to store
-- that hash.
--   0 done; 2 the trader or the office is unknown; nothing is changed for
--   a password refused as usp_UPDPasswordTrader refuses it: -4 it holds
--   "|", "@" or "%", -2 the rules refuse it.
create function usp_UpdateTraderInfo_V4(TraderID varchar(8), Password varchar(32), Name varchar(50),
                                        traderAccount varchar(20), AccountCode varchar(20),
                                        BrSeq char(4), Firm char(4), NYSE_Van varchar(32),
                                        out return_value integer)
language plpgsql security definer set search_path = public, pg_temp as $$
#variable_conflict use_variable
declare
    trader qb_id;
    office qb_id;
    account varchar(20) := btrim(coalesce(traderAccount, ''));
begin
    select u.TraderID into trader from tblUser u where u.TraderID = btrim(TraderID)::qb_id;
    select o.AccountCode into office from tblOffices o where o.AccountCode = btrim(AccountCode)::qb_id;
    if trader is null or office is null then
        return_value := 2;
        return;
    end if;
    if coalesce(Password, '') <> '' then
        return_value := ua_trader_password_refusal(Password);
        if return_value <> 0 then
            return;
        end if;
    end if;
    update tblUser u
       set Name = btrim(coalesce(Name, '')),
           AccountCode = office,
           Firm = coalesce(nullif(btrim(coalesce(Firm, '')), '')::qb_id, u.Firm),
           NYSE_VAN = nullif(btrim(coalesce(NYSE_Van, '')), '')
     where u.TraderID = trader;
    insert into tblBrokerageAccount as b (TraderID, traderAccount) values (trader, account)
    on conflict on constraint tblbrokerageaccount_pkey do update set traderAccount = excluded.traderAccount;
    if coalesce(Password, '') <> '' then
        perform ua_store_trader_password(trader, Password, 2::smallint);
    end if;
    return_value := 0;
end $$;
