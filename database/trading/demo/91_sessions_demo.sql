-- Demo rows of sessions, messages and the executor checks: traders logged on
-- through several front ends, server hosts, message categories and check
-- results, some with empty values.

insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                 LastActionTime, QuoteServer, QSPort, Executor) values
    ('ALICE', 'QB 5.7.0', 'alice-desk', 1, 0, localtimestamp - interval '5 minutes', '127.0.0.11', 11122, '127.0.0.1'),
    ('BOB', 'QB 5.6.91', 'bob-desk', 1, 0, localtimestamp - interval '6 minutes', '127.0.0.11', 11123, '127.0.0.1'),
    ('CAROL', 'QB 5.7.0', 'carol-desk', 1, 0, localtimestamp - interval '3 minutes', '127.0.0.12', 11124, '127.0.0.2'),
    ('DAVE', 'BO 1.0', 'dave-office', 2, 1, localtimestamp - interval '12 minutes', '127.0.0.11', 11125, '127.0.0.1'),
    ('ERIN', 'QB 5.6.91', 'erin-desk', 1, 0, localtimestamp - interval '8 minutes', '127.0.0.11', 11126, '127.0.0.1'),
    ('ERIN', 'QB 5.6.91', 'erin-laptop', 1, 0, localtimestamp - interval '2 minutes', '127.0.0.12', 11122, '127.0.0.1'),
    ('FRANK', 'QB 5.6.91', 'frank-desk', 1, 1, date_trunc('day', localtimestamp) + interval '5 hours', '127.0.0.12', 11123, '127.0.0.2'),
    ('GRACE', 'W 2.1', 'grace-web', 1, 0, localtimestamp - interval '20 minutes', '127.0.0.11', null, null),
    ('HEIDI', 'RM_2.4', 'heidi-mobile', 1, 0, localtimestamp - interval '1 minute', '127.0.0.12', 11124, '127.0.0.2');

update tblUser u set LoggedIn = 1
 where exists (select 1 from tblFrontEndSessions f
                where f.TraderID = u.TraderID and f.LoggedIn > f.LoggedOut);

insert into tblUserServers (TraderID, ServerCode, Host) values
    ('ALICE', 'QSL', '127.0.0.11'), ('ALICE', 'EXL', '127.0.0.1'),
    ('BOB', 'QSL', '127.0.0.11'), ('BOB', 'EXL', '127.0.0.1'),
    ('CAROL', 'QSR', '127.0.0.12'), ('CAROL', 'EXR', '127.0.0.2'),
    ('DAVE', 'QSL', '127.0.0.11'), ('DAVE', 'EXL', '127.0.0.1'),
    ('ERIN', 'QSR', '127.0.0.12'), ('ERIN', 'EXL', '127.0.0.1'),
    ('GRACE', 'CHL', '127.0.0.21'), ('HEIDI', 'QSR', '127.0.0.12'), ('HEIDI', 'EXR', '127.0.0.2'),
    ('FRANK', 'QSL', '127.0.0.12'), ('FRANK', 'EXL', '127.0.0.2'), ('FRANK', 'CHL', '127.0.0.22');

-- The traders' server settings: Quote, Order (executor) and Chart addresses
-- with their ports and SSL flags.
insert into Configuration (UserID, UserKey, UserValue)
select s.trader, k.prefix || s.kind, case k.prefix when 'SRV_Ip_' then s.address
                                                   when 'SRV_Port_' then s.port else s.ssl end
  from (values ('ALICE', 'Quote', '127.0.0.11', '11122', '0'), ('ALICE', 'Order', '127.0.0.1', '11150', '0'),
               ('BOB', 'Quote', '127.0.0.11', '11123', '0'), ('BOB', 'Order', '127.0.0.1', '11150', '0'),
               ('CAROL', 'Quote', '127.0.0.12', '11124', '1'), ('CAROL', 'Order', '127.0.0.2', '11150', '1'),
               ('DAVE', 'Quote', '127.0.0.11', '11125', '0'), ('DAVE', 'Chart', '127.0.0.21', '11160', '0'),
               ('ERIN', 'Quote', '127.0.0.12', '11126', '0'), ('ERIN', 'Order', '127.0.0.1', '11150', '0'),
               ('FRANK', 'Quote', '127.0.0.12', '11123', '0'), ('FRANK', 'Chart', '127.0.0.22', '11160', '0'),
               ('GRACE', 'Chart', '127.0.0.21', '11160', '0'),
               ('HEIDI', 'Quote', '127.0.0.12', '11124', '1'), ('HEIDI', 'Order', '127.0.0.2', '11150', '1'))
       as s (trader, kind, address, port, ssl)
 cross join (values ('SRV_Ip_'), ('SRV_Port_'), ('SRV_SSL_')) as k (prefix)
on conflict on constraint configuration_pkey do update set UserValue = excluded.UserValue;

insert into tblAdminMessageCategory (ID, Name) values
    (1, 'Equities desk'), (2, 'Futures desk'), (3, 'Nobody yet');
insert into tblAdminMessageCategoryUser (CategoryID, TraderID) values
    (1, 'ALICE'), (1, 'BOB'), (1, 'ERIN'), (2, 'CAROL'), (2, 'HEIDI');

insert into tblExecutorInsert (Executor, LastInsert) values
    ('127.0.0.1', localtimestamp - interval '40 seconds'),
    ('127.0.0.2', localtimestamp - interval '3 hours');
insert into tblTicketIDRange (Executor, RangeStart, RangeEnd, LastUsed) values
    ('127.0.0.1', 1000000, 1999999, 1204551),
    ('127.0.0.2', 1900000, 2999999, null),
    ('127.0.0.3', 3000000, 3999999, 4000007);
insert into tblTrainingModule (TraderID, Module, Executor, CompletedAt) values
    ('ALICE', 'OPT-1', '127.0.0.1', localtimestamp - interval '30 days'),
    ('BOB', 'OPT-1', null, null),
    ('CAROL', 'FUT-2', '127.0.0.2', null),
    ('HEIDI', 'SHORT', null, localtimestamp - interval '2 days');
