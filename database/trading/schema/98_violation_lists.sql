-- The violation lists of the Reports window (margin calls, one-share
-- executions) and the deletion of an open rebate upload.

-- Today's margin calls of the administrator's traders, with the name of the
-- trader's office, in the order the calls were issued.
create function UAD_GetTodaysMarginCalls(AdminUser varchar(20))
returns table ("SISAccount" varchar, "TraderId" qb_id, "Name" varchar, "Branch" varchar,
               "Type" varchar, "Amount" numeric, "TradeDate" date, "Description" varchar)
language sql stable as $$
    select c.SISAccount, c.TraderID, o.Name::varchar, c.Branch, c.Type, c.Amount, c.TradeDate,
           c.Description
      from tblMarginCalls c
      join tblUser u on u.TraderID = c.TraderID
      join tblOffices o on o.AccountCode = u.AccountCode
     where c.TradeDate = current_date
       and exists (select 1 from tblOfficePrivilege p
                    where p.adminUser = btrim($1)::qb_id and p.AccountCode = u.AccountCode)
     order by c.CallID
$$;

-- Today's executions of a single share, firm-wide, in time order; the time
-- of day as HH:MM:SS.
create function USP_One_Shares_V2()
returns table ("execUser" qb_id, "Time" varchar, "execSymbol" qb_id, "execAction" varchar,
               "execQuantity" integer, "execPrice" qb_money, "execMarket" varchar,
               "execMMID" varchar)
language sql stable as $$
    select e.TraderID, to_char(e.ExecTime, 'HH24:MI:SS')::varchar, e.Symbol, e.Action::varchar,
           e.Shares, e.Price, coalesce(e.Market, '')::varchar, coalesce(e.MMID, '')::varchar
      from tblExecutions e
     where e.ExecTime >= current_date and e.ExecTime < current_date + 1
       and e.Shares = 1
     order by e.ExecTime, e.ExecutionID
$$;

-- Deletes one open rebate upload of the trader with this amount and reason
-- (the oldest when several match); 1 when one was deleted, else 0.
create function UAD_DelDIVORebateUpload(traderID varchar(9), Amount numeric(15, 5),
                                        Reason varchar(1000), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    victim integer;
begin
    select f.AdjustmentID into victim
      from tblFirmAdjustments f
     where f.TraderID = btrim(traderID)::qb_id and f.Kind = 'DIVO' and f.UploadDate is null
       and f.Amount = Amount and btrim(f.Reason) = btrim(Reason)
     order by f.EnteredAt, f.AdjustmentID
     limit 1
       for update;
    if victim is null then
        return_value := 0;
        return;
    end if;
    delete from tblFirmAdjustments f where f.AdjustmentID = victim;
    return_value := 1;
end $$;
