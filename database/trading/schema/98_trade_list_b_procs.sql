-- The searches behind the trade and order list. Each returns one cursor, so
-- the console reads a large result in batches as it arrives. A NULL
-- criterion, account type 0 and security type "All" do not filter; action
-- "Z" means every sale ("S" or "T"). The window runs from the start date at
-- the start time (00:00:00 when none) to the end date at the end time
-- (23:59:59 when none), that second included; a start after the end finds
-- nothing.

create function qb_list_window_start(p_date timestamp, p_time varchar)
returns timestamp language sql immutable as $$
    select p_date::date + coalesce(p_time, '00:00:00')::time
$$;

create function qb_list_window_end(p_date timestamp, p_time varchar)
returns timestamp language sql immutable as $$
    select p_date::date + coalesce(p_time, '23:59:59')::time + interval '1 second'
$$;

create function qb_list_action_matches(p_action varchar, p_wanted varchar)
returns boolean language sql immutable as $$
    select p_wanted is null
        or (p_wanted = 'Z' and p_action in ('S', 'T'))
        or p_action = p_wanted
$$;

create function qb_list_tif_text(p_tif integer)
returns varchar language sql immutable as $$
    select case p_tif when 99999 then 'Day' when 99996 then 'GTC' else p_tif::varchar end
$$;

create function UA_TradesQuery_V13(
    startDate timestamp, endDate timestamp, startTime varchar(12), endTime varchar(12),
    TraderID varchar(8), Symbol varchar(35), MMID varchar(6), execQuantity integer,
    execPrice qb_money, Action varchar(6), execMarket varchar(6), TKID integer,
    RepCode varchar(3), ParentAccount varchar(8), RuxaID varchar(15), IsUnsolicited char(1),
    AccountType integer, SecurityType varchar(10), Firm char(4), Underlyer varchar(35),
    Liquidity varchar(1))
returns setof refcursor language plpgsql stable as $$
declare
    trades refcursor;
begin
    open trades for
    select e.TraderID::varchar as "execUser", coalesce(e.OnBehalfOf, '') as "Broker",
           e.LiquidityFlag as "execLiquidityFlag", e.LastMarket as "execLastMarket",
           e.ExtLiquidityInfo as "execExtLiquidityInfo", e.Symbol::varchar as "execSymbol",
           e.Action as "execAction", e.Shares as "execQuantity", e.ExecTime as "execTime",
           coalesce(e.Market, '') as "ExecMarket", coalesce(e.Liquidity, '') as "execLiquidity",
           e.OrderID as "tkID", e.AccType::varchar as "acctype",
           e.IsUnsolicited::varchar as "issolicited", coalesce(u.RepCode, '') as "newrep",
           coalesce(u.ClassCode, '') as "classcode", e.Commission as "commission",
           e.Capacity as "capacity", e.Price as "ExecPrice", coalesce(e.MMID, '') as "execMMID",
           e.ExecutionID as "execID", u.Firm::varchar as "firm", e.LegID as "LegID",
           e.ExecutorTimeStamp as "ExecutorTimeStamp", e.ExecBroker as "ExecBroker",
           e.Route as "Route"
      from tblExecutions e
      left join tblUser u on u.TraderID = e.TraderID
     where e.ExecTime >= qb_list_window_start(startDate, startTime)
       and e.ExecTime < qb_list_window_end(endDate, endTime)
       and ($5 is null or e.TraderID = $5::qb_id)
       and ($6 is null or e.Symbol = $6::qb_id)
       and ($7 is null or e.MMID = $7)
       and ($8 is null or e.Shares = $8)
       and ($9 is null or e.Price = $9)
       and qb_list_action_matches(e.Action, $10)
       and ($11 is null or e.Market = $11)
       and ($12 is null or e.OrderID = $12)
       and ($13 is null or u.RepCode = $13)
       and ($14 is null or u.ParentAccount = $14)
       and ($15 is null or e.OnBehalfOf = $15)
       and ($16 is null or e.IsUnsolicited = $16)
       and (coalesce($17, 0) = 0 or e.AccType = $17)
       and ($18 is null or $18 = 'All' or e.SecurityType = $18)
       and ($19 is null or u.Firm = rtrim($19)::qb_id)
       and ($20 is null or e.Underlyer = $20)
       and ($21 is null or e.Liquidity = $21)
     order by e.ExecTime, e.ExecutionID;
    return next trades;
end $$;

create function UA_TicketsQuery_V14(
    startDate timestamp, endDate timestamp, startTime varchar(12), endTime varchar(12),
    TraderID varchar(8), Symbol varchar(35), tkPref varchar(6), tkQuantity integer,
    tkPrice qb_money, tkAction varchar(6), tkMarket varchar(6), Pending char(1),
    TKID integer, RepCode varchar(3), ParentAccount varchar(8), RuxaID varchar(15),
    IsUnsolicited char(1), AccountType integer, SecurityType varchar(10), Firm char(4),
    Underlyer varchar(35), OrderyType varchar(50), TIF integer)
returns setof refcursor language plpgsql stable as $$
declare
    tickets refcursor;
begin
    open tickets for
    select t.tkUser::varchar as "tkUser", coalesce(t.OnBehalfOf, '') as "OnBehalfOf",
           t.tkLinkId as "tkLinkId", t.tkCancelLinkId as "tkCancelLinkId",
           t.tkSymbol::varchar as "tkSymbol", t.tkAction as "tkAction",
           t.tkQuantity as "tkQuantity", t.tkEnteredDate as "tkEnteredDate",
           t.tkMarket as "tkMarket", t.AccType::varchar as "acctype",
           t.IsUnsolicited::varchar as "issolicited", coalesce(u.RepCode, '') as "newrep",
           coalesce(u.ClassCode, '') as "classcode", t.Commission as "commission",
           t.Capacity as "capacity", t.tkPref as "tkPref", coalesce(u.Firm::varchar, '') as "Firm",
           qb_list_tif_text(t.tkTIF) as "tkTIF", t.tkCancelTime as "tkCancelTime",
           t.tkPrice as "tkPrice", t.tkID as "tkID", t.tkQuantityExecuted as "tkQuantityExecuted",
           t.tkQuantityCancelled as "tkQuantityCancelled",
           t.tkQuantityKilled as "tkQuantityKilled", t.tkExchReference as "tkExchReference",
           t.LegID as "LegID", t.tkOrderType as "tkOrderType", t.tkPriceType as "tkPriceType",
           t.ExecutorTimeStamp as "ExecutorTimeStamp", t.ExecBroker as "ExecBroker",
           t.Route as "Route"
      from tblTickets t
      left join tblUser u on u.TraderID = t.tkUser
     where t.tkEnteredDate >= qb_list_window_start(startDate, startTime)
       and t.tkEnteredDate < qb_list_window_end(endDate, endTime)
       and ($5 is null or t.tkUser = $5::qb_id)
       and ($6 is null or t.tkSymbol = $6::qb_id)
       and ($7 is null or t.tkPref = $7)
       and ($8 is null or t.tkQuantity = $8)
       and ($9 is null or t.tkPrice = $9)
       and qb_list_action_matches(t.tkAction, $10)
       and ($11 is null or t.tkMarket = $11)
       and ($12 is null or $12 <> '1'
            or (t.tkCancelTime is null
                and t.tkQuantityExecuted + t.tkQuantityCancelled + t.tkQuantityKilled
                    < t.tkQuantity))
       and ($13 is null or t.tkID = $13)
       and ($14 is null or u.RepCode = $14)
       and ($15 is null or u.ParentAccount = $15)
       and ($16 is null or t.OnBehalfOf = $16)
       and ($17 is null or t.IsUnsolicited = $17)
       and (coalesce($18, 0) = 0 or t.AccType = $18)
       and ($19 is null or $19 = 'All' or t.SecurityType = $19)
       and ($20 is null or u.Firm = rtrim($20)::qb_id)
       and ($21 is null or t.Underlyer = $21)
       and ($22 is null or t.tkOrderType = $22)
       and ($23 is null or t.tkTIF = $23)
     order by t.tkEnteredDate, t.tkID;
    return next tickets;
end $$;
