-- Procedures of the account editor's Futures section (and the trader creation,
-- which creates futures traders the same way).

-- The trader's futures account; no row when the trader has none.
create function UAD_GetTraderFuturesInfo(TraderID varchar(8))
returns table (FUTAccount varchar, FutMember varchar, FutBP numeric, FutEquity numeric,
               FutRequirment numeric, Delta numeric, Multiple numeric)
language sql stable as $$
    select f.FUTAccount, f.FutMember, f.FutBP, f.FutEquity, f.FutRequirment, f.Delta, f.Multiple
      from tblFutTraders f
     where f.TraderID = $1::qb_id
$$;

-- The products of one member type, or every product for a blank type, in
-- symbol and type order (the order UAD_GetTraderProducts uses as well).
create function UAD_GetFutRequirementByType(FutType varchar(50))
returns table (FutSymbol varchar, FutType varchar, FutSymbolName varchar)
language sql stable as $$
    select r.FutSymbol::varchar, r.FutType::varchar, r.FutSymbolName
      from tblFutRequirement r
     where coalesce(btrim($1), '') = '' or r.FutType = btrim($1)::qb_id
     order by r.FutSymbol, r.FutType, r.FutSymbol collate "C", r.FutType collate "C"
$$;

-- The trader's products, spelled as the product list spells them.
create function UAD_GetTraderProducts(FutTraderID varchar(15))
returns table (FutSymbol varchar, FutType varchar)
language sql stable as $$
    select r.FutSymbol::varchar, r.FutType::varchar
      from tblFutTraderProducts p
      join tblFutRequirement r on r.FutSymbol = p.FutSymbol and r.FutType = p.FutType
     where p.FutTrader = $1::qb_id
     order by r.FutSymbol, r.FutType, r.FutSymbol collate "C", r.FutType collate "C"
$$;

-- The balances the buying-power checks read.
create function UA_Fut_SelTraders(TraderID varchar(8))
returns table (FutBP numeric, FutRequirment numeric, FutEquity numeric)
language sql stable as $$
    select f.FutBP, f.FutRequirment, f.FutEquity
      from tblFutTraders f
     where f.TraderID = btrim($1)::qb_id
$$;

-- Makes the trader a futures trader with the given account.
--   0 created; 1 already a futures trader (left as it is);
--   2 no such trader; 3 no account number.
create function usp_CreateFuturesTrader(TraderID varchar(8), FutAccount varchar(10),
                                        out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(TraderID);
    account varchar := btrim(FutAccount);
begin
    if coalesce(account, '') = '' then
        return_value := 3;
        return;
    end if;
    perform 1 from tblUser u where u.TraderID = id;
    if not found then
        return_value := 2;
        return;
    end if;
    insert into tblFutTraders as f (TraderID, FUTAccount)
    values ((select u.TraderID from tblUser u where u.TraderID = id), account)
    on conflict on constraint tblfuttraders_pkey do nothing;
    return_value := case when found then 0 else 1 end;
end $$;

-- One product for the trader; a product the trader holds already stays.
create function UAD_InsertTraderProducts(FutSymbol varchar(5), FutType varchar(50), FutTrader varchar(15))
returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    product tblFutRequirement;
    trader qb_id;
begin
    select r.* into product from tblFutRequirement r
     where r.FutSymbol = btrim(FutSymbol)::qb_id and r.FutType = btrim(FutType)::qb_id;
    if product.FutSymbol is null then
        raise exception 'Unknown futures product % %', btrim(FutSymbol), btrim(FutType);
    end if;
    select f.TraderID into trader from tblFutTraders f where f.TraderID = btrim(FutTrader)::qb_id;
    if trader is null then
        raise exception 'Trader % has no futures account', btrim(FutTrader);
    end if;
    insert into tblFutTraderProducts as p (FutTrader, FutSymbol, FutType)
    values (trader, product.FutSymbol, product.FutType)
    on conflict do nothing;
end $$;

create function UAD_DeleteTraderProduct(FutSymbol varchar(5), FutType varchar(50), FutTrader varchar(15))
returns void
language sql as $$
    delete from tblFutTraderProducts p
     where p.FutTrader = btrim($3)::qb_id and p.FutSymbol = btrim($1)::qb_id and p.FutType = btrim($2)::qb_id
$$;

-- The futures writes below compare with what the section loaded as the
-- account writers do (README, "Saves that check what they loaded"): under
-- the trader's row lock, a value someone else changed since is not written.

-- Blanks around the account number are not stored. 0 done; 3 CheckLoaded
-- and the stored number is no longer LoadedFutAccount: nothing written.
create function UA_Fut_UpdateAccount(FutAccount varchar(10), TraderID varchar(8),
                                     CheckLoaded boolean default false,
                                     LoadedFutAccount varchar(10) default null,
                                     out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(TraderID);
    stored varchar(10);
begin
    if coalesce(btrim(FutAccount), '') = '' then
        raise exception 'A futures account number is required';
    end if;
    perform qb_lock_trader(id);
    stored := (select btrim(f.FUTAccount) from tblFutTraders f where f.TraderID = id);
    if coalesce(CheckLoaded, false) and stored is distinct from btrim(LoadedFutAccount)
       and stored is distinct from btrim(FutAccount) then
        return_value := 3;
        return;
    end if;
    update tblFutTraders f set FUTAccount = btrim(FutAccount) where f.TraderID = id;
    return_value := 0;
end $$;

-- Sets the futures buying power of a futures trader permissioned for futures;
-- rows_affected 0 when the trader is none. Return value 3: CheckLoaded and
-- the stored amount is no longer LoadedFutBP, nothing written.
create function usp_FutSetBP(TraderID varchar(8), FutBP numeric,
                             CheckLoaded boolean default false,
                             LoadedFutBP numeric default null,
                             out return_value integer, out rows_affected integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(TraderID);
    stored qb_money;
begin
    rows_affected := 0;
    perform qb_lock_trader(id);
    stored := (select f.FutBP from tblFutTraders f where f.TraderID = id);
    if coalesce(CheckLoaded, false) and stored is distinct from LoadedFutBP::qb_money
       and stored is distinct from FutBP::qb_money then
        return_value := 3;
        return;
    end if;
    update tblFutTraders f set FutBP = FutBP where f.TraderID = id and f.Permissioned;
    get diagnostics rows_affected = row_count;
    return_value := 0;
end $$;

-- The buying-power formula of the futures account. Changed names the
-- parameters to write ("multiple|delta"), each compared with its Loaded
-- value; those changed by someone else since are not written and come back
-- in Conflicts. Changed null writes both unchecked, and a non-blank account
-- number with them (a checked save writes that through UA_Fut_UpdateAccount).
create function UA_Fut_UPD_FutTraders(FutAccount varchar(10), multiple numeric(16, 2),
                                      delta numeric(16, 2), TraderID varchar(6),
                                      Changed varchar(100) default null,
                                      LoadedMultiple numeric(16, 2) default null,
                                      LoadedDelta numeric(16, 2) default null,
                                      out return_value integer, out Conflicts varchar(100))
language plpgsql as $$
#variable_conflict use_variable
declare
    id qb_id := btrim(TraderID);
    fields text[] := string_to_array(Changed, '|');
    stale text[] := '{}';
    stored tblFutTraders;
begin
    Conflicts := '';
    perform qb_lock_trader(id);
    if fields is not null then
        select f.* into stored from tblFutTraders f where f.TraderID = id;
        stale := array_remove(array[
            qb_stale_field(fields, 'multiple', stored.Multiple is distinct from LoadedMultiple
                                              and stored.Multiple is distinct from coalesce(multiple, 0)),
            qb_stale_field(fields, 'delta', stored.Delta is distinct from LoadedDelta
                                           and stored.Delta is distinct from coalesce(delta, 0))],
            null);
    end if;
    update tblFutTraders f
       set Multiple = case when qb_writes_field(fields, stale, 'multiple')
                           then coalesce(multiple, 0) else f.Multiple end,
           Delta = case when qb_writes_field(fields, stale, 'delta')
                        then coalesce(delta, 0) else f.Delta end,
           FUTAccount = case when fields is null
                             then coalesce(nullif(btrim(FutAccount), ''), f.FUTAccount)
                             else f.FUTAccount end
     where f.TraderID = id;
    Conflicts := array_to_string(stale, '|');
    return_value := 0;
end $$;

-- The member type box of the Futures section, with the section's other rights.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array['cmbMember']);
