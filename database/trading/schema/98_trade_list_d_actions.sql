-- What the trade and order list does to its rows: the executor that holds an
-- order, breaking a trade and moving it to another trader.

-- A broken trade stays in the table, marked.
alter table tblExecutions
    add column Broken boolean not null default false;

-- The address of the executor that holds the order; no row when the order is
-- unknown or has no executor.
create function UA_GetExecutorIPForOrder(tkid integer)
returns table ("ExecutorIP" varchar) language sql stable as $$
    select x.Address from tblTickets t
      join tblExecutors x on x.Executor = t.Executor
     where t.tkID = UA_GetExecutorIPForOrder.tkid;
$$;

create function sp_break_trade_V2(ExecID integer)
returns void language plpgsql as $$
declare
    was_broken boolean;
begin
    select e.Broken into was_broken from tblExecutions e where e.ExecutionID = ExecID for update;
    if not found then
        raise exception 'trade % does not exist', ExecID;
    end if;
    if was_broken then
        raise exception 'trade % is already broken', ExecID;
    end if;
    update tblExecutions e set Broken = true where e.ExecutionID = ExecID;
end $$;

-- Only a simple trade moves: a leg of a complex order (LegID other than 0)
-- stays with its order.
create function sp_move_trade_V2(ExecID integer, Target qb_id)
returns void language plpgsql as $$
declare
    trade record;
begin
    select e.LegID, e.Broken into trade from tblExecutions e
     where e.ExecutionID = ExecID for update;
    if not found then
        raise exception 'trade % does not exist', ExecID;
    end if;
    if not exists (select 1 from tblUser u where u.TraderID = Target) then
        raise exception 'trader % does not exist', Target;
    end if;
    if trade.LegID <> 0 then
        raise exception 'trade % is a leg of a complex order', ExecID;
    end if;
    if trade.Broken then
        raise exception 'trade % is broken', ExecID;
    end if;
    update tblExecutions e set TraderID = Target where e.ExecutionID = ExecID;
end $$;
