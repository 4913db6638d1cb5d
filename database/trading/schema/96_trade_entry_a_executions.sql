-- Manual and away trades: the executions table that the trade recorder
-- writes and its procedure. The historic back-office database loads this
-- same file.

-- One execution per row; ExecutionID is the report id (rptid) handed back.
-- The same table lives in the historic back-office database.
create sequence tblExecutions_ExecutionID minvalue 0 start with 0;
create table tblExecutions (
    ExecutionID integer primary key default nextval('tblExecutions_ExecutionID'),
    CommitID    integer not null default 0,
    Executor    integer not null,
    OrderID     integer not null default 0,
    Shares      integer not null,
    Price       qb_money not null,
    MMID        varchar(5),
    TraderID    qb_id not null check (length(TraderID) <= 8),
    Symbol      qb_id not null check (length(Symbol) <= 35),
    Action      varchar(1) not null,
    Market      varchar(6),
    Liquidity   varchar(1),
    ExecTime    timestamp not null,
    FrontEnd    boolean not null default false,
    AccType     integer not null default 0,
    Commission  qb_money not null default 0,
    TradeID     integer not null default 0
);
alter sequence tblExecutions_ExecutionID owned by tblExecutions.ExecutionID;
create index tblExecutions_ExecTime on tblExecutions (ExecTime);
create index tblExecutions_TraderID on tblExecutions (TraderID, ExecTime);

-- Records one execution and answers its report id. A null time is now; a
-- time text ("HH:MM:SS") is today at that time. Over-wide values are refused.
create function sp_report_execution_UA(
    commitid integer, executor integer, orderid integer, shares integer,
    price qb_money, mmid varchar(5), traderid varchar(8), symbol varchar(35),
    action varchar(1), market varchar(6), liq varchar(1), exectime varchar(8),
    frontend boolean, AccType integer, Commission qb_money, tradeid integer,
    out return_value integer, out rptid integer)
language plpgsql as $$
begin
    if length(traderid) > 8 then
        raise exception 'trader id % is longer than 8 characters', traderid;
    end if;
    insert into tblExecutions as e (CommitID, Executor, OrderID, Shares, Price, MMID, TraderID,
                                    Symbol, Action, Market, Liquidity, ExecTime, FrontEnd,
                                    AccType, Commission, TradeID)
    values (coalesce(commitid, 0), executor, coalesce(orderid, 0), shares, price, mmid, traderid,
            symbol, action, market, liq,
            case when exectime is null then localtimestamp
                 else current_date + exectime::time end,
            coalesce(frontend, false), coalesce(AccType, 0), coalesce(Commission, 0),
            coalesce(tradeid, 0))
    returning e.ExecutionID into rptid;
    return_value := 0;
end $$;
