-- Margin calls as the back office issues them, one row per call and trade
-- date: equity calls on the trader's brokerage account, futures calls on the
-- futures account.

create table tblMarginCalls (
    CallID      bigint generated always as identity primary key,
    TraderID    qb_id not null check (length(TraderID) <= 20)
                    references tblUser (TraderID) on update cascade on delete cascade,
    SISAccount  varchar(20) not null default '',
    Branch      varchar(10) not null default '',
    Type        varchar(20) not null default '',
    Amount      qb_money not null,
    TradeDate   date not null default current_date,
    Description varchar(100) not null default ''
);
create index tblMarginCalls_Date on tblMarginCalls (TradeDate, TraderID);

create table tblFuturesMarginCalls (
    CallID            bigint generated always as identity primary key,
    TraderID          qb_id not null check (length(TraderID) <= 20)
                          references tblUser (TraderID) on update cascade on delete cascade,
    FUTAccount        varchar(10) not null,
    FuturesCallAmount qb_money not null,
    CallDate          date not null default current_date
);
create index tblFuturesMarginCalls_Date on tblFuturesMarginCalls (CallDate, TraderID);

-- Today's equity calls of the trader: branch, type, amount, date, description.
create function UAd_MarginCallToday(TraderID varchar(8))
returns table (Branch varchar, Type varchar, Amount numeric, TradeDate date, Description varchar)
language sql stable as $$
    select c.Branch, c.Type, c.Amount, c.TradeDate, c.Description
      from tblMarginCalls c
     where c.TraderID = btrim($1)::qb_id and c.TradeDate = current_date
     order by c.CallID
$$;

-- Today's futures calls of the trader.
create function UAd_FuturesMarginCallToday(TraderID varchar(8))
returns table (FUTAccount varchar, FuturesCallAmount numeric, "Date" date)
language sql stable as $$
    select c.FUTAccount, c.FuturesCallAmount, c.CallDate
      from tblFuturesMarginCalls c
     where c.TraderID = btrim($1)::qb_id and c.CallDate = current_date
     order by c.CallID
$$;
