-- Procedures of the symbol list, its option series and the clearing symbol
-- mapping.

-- One result set whose columns depend on the listing: 2 the stocks (one
-- symbol when given), 1 the option series of the underlying `symbol`.
create function usp_SELDailySymbolList_OPT_V3(listing integer, symbol varchar(35) default null,
                                              out return_value integer, out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    if listing = 2 then
        open rs1 for
            select s.Symbol::varchar as symbol, s.SymbolName, s.SymbolListing, s.isETF, s.Preferred
              from tblDailySymbolList s
             where symbol is null or s.Symbol = symbol::qb_id
             order by s.Symbol, s.Symbol collate "C";
    elsif listing = 1 then
        open rs1 for
            select o.OptionSymbol::varchar as OptionSymbol, o.PutCallFlag, o.ExpirationDate,
                   o.StrikePrice, o.ContractSize as contractsize
              from tblDailyOptionList o
             where o.UnlySymbol = symbol::qb_id
             order by o.ExpirationDate, o.StrikePrice, o.PutCallFlag, o.OptionSymbol collate "C";
    else
        raise exception 'Unknown listing %: 1 lists option series, 2 stocks', coalesce(listing::text, 'NULL')
            using errcode = '22023';
    end if;
    return_value := 0;
end $$;

-- Adds a stock or changes the one held under the symbol.
create function usp_UPDDailySymbolList_V4(Symbol varchar(10), SymbolListing varchar(6),
                                          isETF char(1), preferred char(1), StockName varchar(10))
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    insert into tblDailySymbolList as s (Symbol, SymbolName, SymbolListing, isETF, Preferred)
    values (Symbol, nullif(StockName, ''), SymbolListing, isETF, preferred)
    on conflict on constraint tbldailysymbollist_pkey do update
       set SymbolName = excluded.SymbolName, SymbolListing = excluded.SymbolListing,
           isETF = excluded.isETF, Preferred = excluded.Preferred;
end $$;

create function usp_DELDailySymbolList_V3(Symbol varchar(10))
returns void
language sql as $$
    delete from tblDailySymbolList s where s.Symbol = $1::qb_id
$$;

-- Adds an option series or changes the one held under the option symbol.
create function usp_UPDDailySymbolList_OPT_V2(symbol varchar(35), UnlySymbol varchar(10),
                                              PutCallFlag char(1), StrikePrice double precision,
                                              ExpirationDate date, ContractSize smallint)
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    insert into tblDailyOptionList as o
        (OptionSymbol, UnlySymbol, PutCallFlag, ExpirationDate, StrikePrice, ContractSize)
    values (symbol, UnlySymbol, PutCallFlag, ExpirationDate, StrikePrice, ContractSize)
    on conflict on constraint tbldailyoptionlist_pkey do update
       set UnlySymbol = excluded.UnlySymbol, PutCallFlag = excluded.PutCallFlag,
           ExpirationDate = excluded.ExpirationDate, StrikePrice = excluded.StrikePrice,
           ContractSize = excluded.ContractSize;
end $$;

create function usp_DELDailySymbolList_OPT_V2(Symbol varchar(35))
returns void
language sql as $$
    delete from tblDailyOptionList o where o.OptionSymbol = $1::qb_id
$$;

-- The clearing symbol mapping, in order of the trading symbol.
create function UA_GetDIVOSymbolMapping_V2()
returns table ("TradingSymbol" varchar, "ClearingSymbol" varchar, "sysDate" timestamp,
               "sysuser" varchar)
language sql stable as $$
    select m.TradingSymbol::varchar, m.ClearingSymbol, m.sysDate, m.sysuser
      from tblDIVOSymbolMapping m
     order by m.TradingSymbol, m.TradingSymbol collate "C"
$$;

-- A trading symbol that is mapped already is refused.
create function UA_ins_tblDIVOSymbolMapping_V2(TradingSymbol varchar(35), ClearingSymbol varchar(35),
                                               SysUser varchar(128))
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    perform 1 from tblDIVOSymbolMapping m where m.TradingSymbol = TradingSymbol::qb_id;
    if found then
        raise exception 'The trading symbol % is mapped already', TradingSymbol using errcode = '23505';
    end if;
    insert into tblDIVOSymbolMapping (TradingSymbol, ClearingSymbol, sysDate, sysuser)
    values (TradingSymbol, ClearingSymbol, localtimestamp(0), SysUser);
end $$;

create function UA_upd_tblDIVOSymbolMapping_V2(TradingSymbol varchar(35), ClearingSymbol varchar(35),
                                               SysUser varchar(128))
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    update tblDIVOSymbolMapping m
       set ClearingSymbol = ClearingSymbol, sysDate = localtimestamp(0), sysuser = SysUser
     where m.TradingSymbol = TradingSymbol::qb_id;
end $$;

create function UA_del_tblDIVOSymbolMapping_V2(TradingSymbol varchar(35))
returns void
language sql as $$
    delete from tblDIVOSymbolMapping m where m.TradingSymbol = $1::qb_id
$$;

-- The main window's way into the short-sale list.
select ua2_define_privilege('Reference Data', 'frmMain', array['cmdShortSaleList']);
