-- The executor consistency checks: each returns the rows that need a look.

-- When each executor last recorded an execution.
create table tblExecutorInsert (
    Executor   varchar(64) not null primary key,
    LastInsert timestamp not null
);

-- The ticket id range each executor hands out, and the last id it used.
create table tblTicketIDRange (
    Executor   varchar(64) not null primary key,
    RangeStart bigint not null,
    RangeEnd   bigint not null,
    LastUsed   bigint
);

-- Training modules a trader must pass before an executor takes his orders.
create table tblTrainingModule (
    TraderID    qb_id not null check (length(TraderID) <= 20)
                    references tblUser (TraderID) on update cascade on delete cascade,
    Module      varchar(20) not null,
    Executor    varchar(64),
    CompletedAt timestamp,
    primary key (TraderID, Module)
);

-- Traders per executor host.
create function UA_CheckLoadBalanceExecutor()
returns table ("Executor" varchar, "Users" integer) language sql stable as $$
    select s.Host, count(*)::integer from tblUserServers s
     where s.ServerCode in ('EXL', 'EXR') group by s.Host order by 2 desc, 1;
$$;

-- Each executor's last execution, oldest first.
create function UA_CheckLastExecutorInsert()
returns table ("Executor" varchar, "LastInsert" timestamp) language sql stable as $$
    select e.Executor, e.LastInsert from tblExecutorInsert e order by e.LastInsert, e.Executor;
$$;

-- Sessions logged on per trader and executor.
create function UA_CheckLoadBalanceByUser()
returns table ("TraderID" qb_id, "Executor" varchar, "Sessions" integer) language sql stable as $$
    select f.TraderID, f.Executor, count(*)::integer from tblFrontEndSessions f
     where f.LoggedIn > f.LoggedOut and f.Executor is not null
     group by f.TraderID, f.Executor order by 1, 2;
$$;

-- Ranges that overlap another, were never used or ran past their end.
create function UA_ChecktkIDRanges()
returns table ("Executor" varchar, "RangeStart" bigint, "RangeEnd" bigint, "LastUsed" bigint)
language sql stable as $$
    select r.Executor, r.RangeStart, r.RangeEnd, r.LastUsed from tblTicketIDRange r
     where r.LastUsed is null or r.LastUsed not between r.RangeStart and r.RangeEnd
        or exists (select 1 from tblTicketIDRange o where o.Executor <> r.Executor
                    and o.RangeStart <= r.RangeEnd and r.RangeStart <= o.RangeEnd)
     order by r.RangeStart, r.Executor;
$$;

-- Modules not completed, or completed without an executor.
create function UA_CheckTrainingModules()
returns table ("TraderID" qb_id, "Module" varchar, "Executor" varchar, "CompletedAt" timestamp)
language sql stable as $$
    select t.TraderID, t.Module, t.Executor, t.CompletedAt from tblTrainingModule t
     where t.CompletedAt is null or t.Executor is null
     order by t.TraderID, t.Module;
$$;
