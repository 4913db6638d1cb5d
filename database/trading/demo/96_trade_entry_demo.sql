-- Demo rows of trade entry: executing brokers of a few traders (one inactive,
-- one trader with none) and an executor for every demo trader on this
-- machine, so recorded trades reach a local executor or end in its audit.
insert into tblDoneTradeAcctInfo (TraderID, ExecutingBroker, Active) values
    ('ALICE', 'HBRX', 'Y'), ('ALICE', 'LKVW', 'Y'), ('ALICE', 'OLDB', 'N'),
    ('BOB', 'HBRX', 'Y'),
    ('CAROL', 'TDMR', 'Y'), ('CAROL', 'MRVS', 'Y'),
    ('ERIN', 'LKVW', 'Y');

insert into tblUserServers (TraderID, ServerCode, Host)
select TraderID, 'EXL', '127.0.0.1' from tblUser
on conflict (TraderID, ServerCode) do update set Host = excluded.Host;
-- The demo sends to this machine only.
update tblUserServers set Host = '127.0.0.1'
 where ServerCode in ('EXL', 'EXR') and Host not like '127.%';
