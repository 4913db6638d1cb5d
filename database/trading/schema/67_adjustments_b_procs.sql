-- Procedures of the account editor's Adjust Fees section and of the firm
-- adjustments window.

-- The trader's current profit-centre adjustment: its date as MM/DD/YYYY, its
-- amount and type, and the total of all his adjustments; no row when none.
create function UAD_GetTraderAdjustFees(TraderID varchar(8))
returns table ("AdjustDate" varchar, "AdjustAmount" numeric, "AdjustType" varchar,
               "AdjustTotal" numeric)
language sql stable as $$
    select to_char(f.AdjustDate, 'MM/DD/YYYY')::varchar, f.AdjustAmount, f.AdjustType::varchar,
           (select sum(x.AdjustAmount) from tblAdjustFees x where x.TraderID = f.TraderID)
      from tblAdjustFees f
     where f.TraderID = btrim($1)::qb_id
     order by f.AdjustID desc
     limit 1
$$;

create function usp_AdjustFeesSelect(TraderID varchar(8))
returns table ("comment" varchar)
language sql stable as $$
    select f.comment::varchar
      from tblAdjustFees f
     where f.TraderID = btrim($1)::qb_id
     order by f.AdjustID desc
     limit 1
$$;

-- A new profit-centre adjustment dated AdjustDate ("MM/DD/YYYY"). An unknown
-- trader, a type other than R or C, a malformed date or a blank reason fail
-- the call.
create function usp_InsertAdjustAmount(TraderID varchar(8), Amount numeric(19, 4),
                                       AdjustType varchar(1), AdjustDate varchar(10),
                                       Reason varchar(255))
returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    trader qb_id := btrim(TraderID)::qb_id;
    day date;
begin
    if not exists (select 1 from tblUser u where u.TraderID = trader) then
        raise exception 'Unknown trader %', TraderID using errcode = 'P0002';
    end if;
    if Amount is null then
        raise exception 'The adjust amount is missing' using errcode = '22004';
    end if;
    if AdjustType is null or AdjustType not in ('R', 'C') then
        raise exception 'Adjust type must be R or C, not %', coalesce(AdjustType, 'null')
            using errcode = '22023';
    end if;
    if AdjustDate is null or AdjustDate !~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}$' then
        raise exception 'Adjust date must read MM/DD/YYYY, not %', coalesce(AdjustDate, 'null')
            using errcode = '22007';
    end if;
    day := to_date(AdjustDate, 'MM/DD/YYYY');
    if to_char(day, 'MM/DD/YYYY') <> AdjustDate then
        raise exception 'No such date: %', AdjustDate using errcode = '22008';
    end if;
    if btrim(coalesce(Reason, '')) = '' then
        raise exception 'The reason is missing' using errcode = '22004';
    end if;
    insert into tblAdjustFees (TraderID, AdjustDate, AdjustAmount, AdjustType, comment)
    values (trader, day, Amount, AdjustType, btrim(Reason));
end $$;

-- One firm adjustment. 0 booked; 1 unknown trader, 2 the account is not the
-- trader's clearing account, 3 unknown market, 4 unknown trader type; nothing
-- booked then.
create function qb_book_firm_adjustment(p_account varchar, p_trader varchar, p_kind varchar,
                                        p_amount numeric, p_reason varchar, p_market varchar,
                                        p_trader_type varchar)
returns integer
language plpgsql as $$
declare
    trader qb_id := btrim(coalesce(p_trader, ''))::qb_id;
begin
    if not exists (select 1 from tblUser u where u.TraderID = trader) then
        return 1;
    end if;
    if btrim(coalesce(p_account, '')) = '' or not exists (
           select 1 from tblBrokerageAccount b
            where b.TraderID = trader and btrim(b.traderAccount) = btrim(p_account)) then
        return 2;
    end if;
    if p_kind = 'MKTDATA' then
        if not exists (select 1 from tblMarketDataMarkets m where m.Market = p_market) then
            return 3;
        end if;
        if p_trader_type is null or p_trader_type not in ('Pro', 'NonPro') then
            return 4;
        end if;
    end if;
    if p_amount is null or btrim(coalesce(p_reason, '')) = '' then
        return 5;
    end if;
    insert into tblFirmAdjustments (SWAccount, TraderID, Kind, Amount, Reason, Market, TraderType)
    values (btrim(p_account), trader, p_kind, p_amount, btrim(p_reason), p_market, p_trader_type);
    return 0;
end $$;

create function usp_InsertDIVORebateUpload(SWAccount varchar(8), trader varchar(100),
                                           Amount numeric(15, 5), Reason varchar(1000),
                                           out return_value integer)
language sql as $$
    select qb_book_firm_adjustment($1, $2, 'DIVO', $3, $4, null, null)
$$;

create function usp_InsertMarketDataFees(SWAccount varchar(8), trader varchar(100),
                                         Amount numeric(15, 5), Market varchar(15),
                                         TraderType varchar(7), out return_value integer)
language sql as $$
    select qb_book_firm_adjustment($1, $2, 'MKTDATA', $3,
                                   'Market Data Fee for ' || coalesce($4, '') || ', Trader Type:'
                                       || coalesce($5, ''), $4, $5)
$$;

create function usp_InsertPastDueLiqFee(SWAccount varchar(8), trader varchar(100),
                                        Amount numeric(15, 5), Reason varchar(1000),
                                        out return_value integer)
language sql as $$
    select qb_book_firm_adjustment($1, $2, 'LIQFEE', $3, $4, null, null)
$$;

-- The trader's rebate uploads (usp_InsertDIVORebateUpload). With the trader
-- alone: the open ones (not uploaded yet), oldest first. With a range too:
-- those uploaded within it, in upload order.
create function UAD_GetOpenRebates(TraderID varchar(8), StartDate timestamp default null,
                                   EndDate timestamp default null)
returns table ("Amount" numeric, "Reason" varchar, "UploadDate" timestamp)
language sql stable as $$
    select f.Amount, f.Reason, f.UploadDate
      from tblFirmAdjustments f
     where f.TraderID = btrim($1)::qb_id and f.Kind = 'DIVO'
       and case when $2 is null and $3 is null then f.UploadDate is null
                else f.UploadDate between $2 and $3 end
     order by coalesce(f.UploadDate, f.EnteredAt), f.AdjustmentID
$$;
