-- The overnight lists' procedures.

-- The symbols held short overnight: the shares short over every trader and
-- the shares available.
create function USP_CheckOvernightShort_V2()
returns table (Opensymbol varchar(35), OpenShares bigint, Available integer)
language sql stable as $$
    select p.openSymbol::varchar, -sum(p.quantity), coalesce(max(a.Available), 0)
    from tblOpenPositions p
    left join tblShortAvailability a on a.Symbol = p.openSymbol
    where p.quantity < 0
    group by p.openSymbol
    order by p.openSymbol, p.openSymbol collate "C"
$$;

-- The open positions marked as errors, as violations and as buy-ins: three
-- result sets of one layout, in that order.
create function UAD_ErrorViolationOpenPositions_V2()
returns setof refcursor
language plpgsql as $$
declare
    kind char(1);
    rs refcursor;
begin
    foreach kind in array array['E', 'V', 'B'] loop
        rs := null;
        open rs for
            select coalesce(p.oldacct, '') as oldacct, p.openTrader::varchar as openTrader,
                   p.openSymbol::varchar as Opensymbol,
                   case when p.quantity < 0 then 'SELL' else 'BUY' end as openAction,
                   abs(p.quantity) as OpenShares, p.price as OpenPrice, p.PandL as openPandL
            from tblOpenPositions p
            where p.ErrorViolation = kind
            order by p.openTrader, p.openTrader collate "C", p.openSymbol,
                     p.openSymbol collate "C";
        return next rs;
    end loop;
end $$;

-- Whether the trader belongs to an office of the administrator.
create function qb_admin_sees_trader(p_trader qb_id, p_admin qb_id)
returns boolean
language sql stable as $$
    select exists (select 1 from tblUser u
                   join tblOfficePrivilege o on o.AccountCode = u.AccountCode
                   where u.TraderID = p_trader and o.adminUser = p_admin)
$$;

-- The rows of both sides (types of their own: result columns and parameters
-- share names).
create type OvernightOwnRow as (
    NewAcct varchar(12), oldacct varchar(12), action varchar(4), Stock varchar(35),
    shares integer, price qb_money, TraderId varchar(8));
create type OvernightTraderCSSRow as (
    NewAcct varchar(12), traderaccount varchar(12), action varchar(4), Symbol varchar(35),
    shares integer, quotebid qb_money, addname1 varchar(32));
create type OvernightSymbolCSSRow as (
    NewAcct varchar(12), oldaccount varchar(12), action varchar(4), Symbol varchar(35),
    shares integer, quotebid qb_money, addname1 varchar(32));

create function UAD_Overnight_Stock_Trader_V2(traderid varchar(8), userid varchar(15))
returns setof OvernightOwnRow
language sql stable as $$
    select p.NewAcct, p.oldacct, p.action, p.Stock::varchar, p.shares, p.price,
           p.TraderId::varchar
    from tblOvernightPositions p
    where p.TraderId = btrim($1)::qb_id and qb_admin_sees_trader(p.TraderId, $2::qb_id)
    order by p.NewAcct collate "C", p.Stock, p.PositionID
$$;

create function UAD_Overnight_Stock_trader_CSS_V2(traderid varchar(8), userid varchar(15))
returns setof OvernightTraderCSSRow
language sql stable as $$
    select c.NewAcct, c.traderaccount, c.action, c.Symbol::varchar, c.shares, c.quotebid,
           c.addname1
    from tblCSSOvernightPositions c
    where c.TraderId = btrim($1)::qb_id and qb_admin_sees_trader(c.TraderId, $2::qb_id)
    order by c.NewAcct collate "C", c.Symbol, c.PositionID
$$;

create function UAD_Overnight_Stock_Symbol_V2(symbol varchar(35), userid varchar(15))
returns setof OvernightOwnRow
language sql stable as $$
    select p.NewAcct, p.oldacct, p.action, p.Stock::varchar, p.shares, p.price,
           p.TraderId::varchar
    from tblOvernightPositions p
    where p.Stock = btrim($1)::qb_id and qb_admin_sees_trader(p.TraderId, $2::qb_id)
    order by p.NewAcct collate "C", p.TraderId, p.PositionID
$$;

create function UAD_Overnight_Symbol_CSS_V2(symbol varchar(35), userid varchar(15))
returns setof OvernightSymbolCSSRow
language sql stable as $$
    select c.NewAcct, c.traderaccount, c.action, c.Symbol::varchar, c.shares, c.quotebid,
           c.addname1
    from tblCSSOvernightPositions c
    where c.Symbol = btrim($1)::qb_id and qb_admin_sees_trader(c.TraderId, $2::qb_id)
    order by c.NewAcct collate "C", c.TraderId, c.PositionID
$$;
