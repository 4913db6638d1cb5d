-- The positions window's listings (by trader, by office, by symbol) and the
-- move of a position, whole or in part, from one trader to another.

-- The rows of the listings (a type of its own: the symbol listing's
-- parameters carry the names of two of its columns).
create type OpenPositionRow as (
    openTrader qb_id, openSymbol qb_id, quantity integer, price qb_money);

create function UAD_GetOpenPosByTrader_V3(TraderID qb_id)
returns setof OpenPositionRow
language sql stable as $$
    select p.openTrader, p.openSymbol, p.quantity, p.price
    from tblOpenPositions p
    where p.openTrader = UAD_GetOpenPosByTrader_V3.TraderID
    order by p.openSymbol, p.openSymbol collate "C"
$$;

-- The positions of the traders of the office with that name.
create function UAD_GetOpenPosByOffice_V3(OfficeName varchar(50))
returns setof OpenPositionRow
language sql stable as $$
    select p.openTrader, p.openSymbol, p.quantity, p.price
    from tblOpenPositions p
    join tblUser u on u.TraderID = p.openTrader
    join tblOffices o on o.AccountCode = u.AccountCode
    where o.Name = UAD_GetOpenPosByOffice_V3.OfficeName
    order by p.openTrader, p.openTrader collate "C", p.openSymbol, p.openSymbol collate "C"
$$;

-- The equity positions in a symbol (no underlying) and/or the option
-- positions on an underlying; the texts may come with blanks around them.
create function UAD_GetOpenPosBySymbol_V4(openSymbol qb_id default null,
                                          UnderLier qb_id default null)
returns setof OpenPositionRow
language sql stable as $$
    select p.openTrader, p.openSymbol, p.quantity, p.price
    from tblOpenPositions p
    where (p.UnderLier is null
           and p.openSymbol = btrim(UAD_GetOpenPosBySymbol_V4.openSymbol)::qb_id)
       or p.UnderLier = btrim(UAD_GetOpenPosBySymbol_V4.UnderLier)::qb_id
    order by p.openTrader, p.openTrader collate "C", p.openSymbol, p.openSymbol collate "C"
$$;

-- Moves `shares` (signed as the position: negative for a short one) of the
-- source's position in the symbol to the destination, with an audit row
-- (code 3) of the administrator and workstation given. Status, in
-- return_value and returnout: 0 moved; -1 the destination is no trader (or
-- is the source); -2 the source holds no position in the symbol; -3 the
-- shares are 0, of the other sign, or more than the position holds.
create function usp_MovePosition_V2(
    shares integer, Source varchar(8), Destin varchar(8), Symbol varchar(35),
    Audit varchar(15), IP varchar(15), Reason varchar(100),
    inout returnout integer, out return_value integer)
language plpgsql as $$
declare
    held tblOpenPositions%rowtype;
    theirs tblOpenPositions%rowtype;
    total integer;
    dest qb_id; -- the destination as its trader row spells it
begin
    return_value := 0;
    select u.TraderID into dest from tblUser u where u.TraderID = btrim(Destin)::qb_id;
    if dest is null or dest = Source::qb_id then
        return_value := -1;
    else
        select * into held from tblOpenPositions p
        where p.openTrader = Source::qb_id and p.openSymbol = Symbol::qb_id for update;
        if not found then
            return_value := -2;
        elsif shares = 0 or sign(shares) <> sign(held.quantity)
              or abs(shares) > abs(held.quantity) then
            return_value := -3;
        end if;
    end if;
    returnout := return_value;
    if return_value <> 0 then
        return;
    end if;

    if held.quantity = shares then
        delete from tblOpenPositions p
        where p.openTrader = held.openTrader and p.openSymbol = held.openSymbol;
    else
        update tblOpenPositions p set quantity = p.quantity - shares
        where p.openTrader = held.openTrader and p.openSymbol = held.openSymbol;
    end if;

    select * into theirs from tblOpenPositions p
    where p.openTrader = dest and p.openSymbol = held.openSymbol for update;
    if not found then
        insert into tblOpenPositions (openTrader, openSymbol, UnderLier, quantity, price)
        values (dest, held.openSymbol, held.UnderLier, shares, held.price);
    else
        total := theirs.quantity + shares;
        if total = 0 then
            delete from tblOpenPositions p
            where p.openTrader = theirs.openTrader and p.openSymbol = theirs.openSymbol;
        else
            -- Same side: the average price; a side that turns: the moved price.
            update tblOpenPositions p set quantity = total,
                price = case
                    when sign(theirs.quantity) = sign(shares)
                        then (theirs.quantity * theirs.price + shares * held.price) / total
                    when sign(total) <> sign(theirs.quantity) then held.price
                    else theirs.price end
            where p.openTrader = theirs.openTrader and p.openSymbol = theirs.openSymbol;
        end if;
    end if;

    perform usp_INStblAudit('ADM', to_char(localtimestamp(0), 'MM/DD/YYYY HH24:MI:SS'), Audit, 3,
            left('Position move: ' || shares || ' ' || held.openSymbol || ' from ' ||
                 held.openTrader || ' to ' || dest || '. Reason: ' ||
                 coalesce(Reason, ''), 3000),
            IP);
end $$;
