-- The demo's dated rows are written relative to the day the database is
-- built. When the demo starts again on a later day with that database,
-- scripts/db.sh calls qb_shift_demo_dates, which moves them by the days
-- since, so "today" and "three days back" stay what they say. The historic
-- database loads this same file.
create table qb_demo_dates (built date not null);
insert into qb_demo_dates values (current_date);

create function qb_shift_demo_dates() returns void language plpgsql as $$
declare
    days integer := current_date - (select built from qb_demo_dates);
    dated record;
begin
    if days is null or days <= 0 then
        return;
    end if;
    update tblExecutions set ExecTime = ExecTime + days * interval '1 day',
                             ExecutorTimeStamp = ExecutorTimeStamp + days * interval '1 day';
    update tblTickets set tkEnteredDate = tkEnteredDate + days * interval '1 day',
                          tkCancelTime = tkCancelTime + days * interval '1 day',
                          ExecutorTimeStamp = ExecutorTimeStamp + days * interval '1 day';
    -- Tables that only one of the catalogues holds.
    for dated in
        select c.tbl, lower(c.col) as col
        from (values ('public.tblFutCharges', 'TradeDate'),
                     ('clearing.tblADPTradeActivity', 'ProcessingDate'),
                     ('clearing.tblADPTradeActivity', 'TradeDate'),
                     ('clearing.tblADPTradeActivity', 'SettlementDate'),
                     ('clearing.tblADPTradeActivity', 'ExecutionTime')) as c (tbl, col)
        where to_regclass(c.tbl) is not null
    loop
        execute format('update %s set %I = %I + $1', dated.tbl::regclass, dated.col, dated.col)
            using days * interval '1 day';
    end loop;
    update qb_demo_dates set built = current_date;
end $$;
