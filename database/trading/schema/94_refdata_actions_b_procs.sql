-- A split of OldShares into NewShares (and a symbol change when the symbols
-- differ). Returns 0 when recorded, 1 for a share count of 0 or below or a
-- missing symbol.
create function usp_stock_split_v5(OldSymbol varchar(35), NewSymbol varchar(35), OldShares integer,
                                   NewShares integer, AdminUser varchar(15),
                                   auditMachine varchar(50), out return_value integer)
language plpgsql as $$
begin
    if coalesce(OldShares, 0) <= 0 or coalesce(NewShares, 0) <= 0
       or coalesce(trim(OldSymbol), '') = '' or coalesce(trim(NewSymbol), '') = '' then
        return_value := 1;
        return;
    end if;
    insert into tblStockSplitHistory (OldSymbol, NewSymbol, OldShares, NewShares, AdminUser,
                                      auditMachine)
    values (trim(OldSymbol), trim(NewSymbol), OldShares, NewShares, coalesce(AdminUser, ''),
            coalesce(auditMachine, ''));
    return_value := 0;
end $$;

-- Futures products: every product, the known types, one product's values.
create function UAD_GetFutRequirement(out return_value integer, out rs1 refcursor)
language plpgsql as $$
begin
    open rs1 for select r.FutSymbol as "FutSymbol", r.FutType as "FutType",
                        r.FutSymbolName as "FutSymbolName"
                   from tblFutRequirement r
                  order by r.FutSymbol, r.FutSymbol collate "C", r.FutType, r.FutType collate "C";
    return_value := 0;
end $$;

create function UAD_GetFutTypes(out return_value integer, out rs1 refcursor)
language plpgsql as $$
begin
    open rs1 for select t.FutType as "FutType"
                   from (select distinct on (upper(trim(r.FutType))) r.FutType
                           from tblFutRequirement r
                          order by upper(trim(r.FutType)), r.FutType collate "C") t
                  order by t.FutType;
    return_value := 0;
end $$;

create function UAD_GetFutRequirementDetail(FutSymbol varchar(5), FutType varchar(50),
                                            out return_value integer, out rs1 refcursor)
language plpgsql as $$
begin
    open rs1 for select r.FutSymbol as "FutSymbol", r.FutType as "FutType",
                        r.FutSymbolName as "FutSymbolName", r.ContractValue as "ContractValue",
                        r.FutMaintenance as "FutMaintenance", r.FutInitialMaint as "FutInitialMaint",
                        r.TickSize as "TickSize"
                   from tblFutRequirement r
                  where r.FutSymbol = UAD_GetFutRequirementDetail.FutSymbol
                    and r.FutType = UAD_GetFutRequirementDetail.FutType;
    return_value := 0;
end $$;

-- Adds a product; 1 when the symbol already has that type.
create function UAD_InsertFutRequirement_V2(FutSymbol varchar(5), FutType varchar(50),
                                            FutSymbolName varchar(255), FutInitialMaint numeric(18, 6),
                                            FutMaintenance numeric(18, 6), ContractValue numeric(16, 8),
                                            TickSize numeric(20, 10), out return_value integer)
language plpgsql as $$
begin
    insert into tblFutRequirement as r (FutSymbol, FutType, FutSymbolName, FutInitialMaint,
                                        FutMaintenance, ContractValue, TickSize)
    values (trim(FutSymbol), trim(FutType), trim(FutSymbolName), FutInitialMaint, FutMaintenance,
            ContractValue, TickSize)
    on conflict do nothing;
    return_value := case when found then 0 else 1 end;
end $$;

-- Changes a product's name and values; 1 when there is no such product.
create function UAD_UpdateFutRequirement_V2(FutSymbol varchar(5), FutType varchar(50),
                                            FutSymbolName varchar(255), FutInitialMaint numeric(18, 6),
                                            FutMaintenance numeric(18, 6), ContractValue numeric(16, 8),
                                            TickSize numeric(20, 10), out return_value integer)
language plpgsql as $$
begin
    update tblFutRequirement r
       set FutSymbolName = trim(UAD_UpdateFutRequirement_V2.FutSymbolName),
           FutInitialMaint = UAD_UpdateFutRequirement_V2.FutInitialMaint,
           FutMaintenance = UAD_UpdateFutRequirement_V2.FutMaintenance,
           ContractValue = UAD_UpdateFutRequirement_V2.ContractValue,
           TickSize = UAD_UpdateFutRequirement_V2.TickSize
     where r.FutSymbol = trim(UAD_UpdateFutRequirement_V2.FutSymbol)
       and r.FutType = trim(UAD_UpdateFutRequirement_V2.FutType);
    return_value := case when found then 0 else 1 end;
end $$;
