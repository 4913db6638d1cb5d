-- Demo rows of sessions, messages and the executor checks: traders logged on
-- through several front ends, server hosts, message categories and check
-- results, some with empty values.

insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                 LastActionTime, QuoteServer, QSPort, Executor) values
    ('ALICE', 'QB 5.7.0', 'alice-desk', 1, 0, localtimestamp - interval '5 minutes', 'qs1.local', 11122, 'ex1.local'),
    ('BOB', 'QB 5.6.91', 'bob-desk', 1, 0, localtimestamp - interval '6 minutes', 'qs1.local', 11123, 'ex1.local'),
    ('CAROL', 'QB 5.7.0', 'carol-desk', 1, 0, localtimestamp - interval '3 minutes', 'qs2.local', 11124, 'ex2.local'),
    ('DAVE', 'BO 1.0', 'dave-office', 2, 1, localtimestamp - interval '12 minutes', 'qs1.local', 11125, 'ex1.local'),
    ('ERIN', 'QB 5.6.91', 'erin-desk', 1, 0, localtimestamp - interval '8 minutes', 'qs1.local', 11126, 'ex1.local'),
    ('ERIN', 'QB 5.6.91', 'erin-laptop', 1, 0, localtimestamp - interval '2 minutes', 'qs2.local', 11122, 'ex1.local'),
    ('FRANK', 'QB 5.6.91', 'frank-desk', 1, 1, date_trunc('day', localtimestamp) + interval '5 hours', 'qs2.local', 11123, 'ex2.local'),
    ('GRACE', 'W 2.1', 'grace-web', 1, 0, localtimestamp - interval '20 minutes', 'qs1.local', null, null),
    ('HEIDI', 'RM_2.4', 'heidi-mobile', 1, 0, localtimestamp - interval '1 minute', 'qs2.local', 11124, 'ex2.local');

update tblUser u set LoggedIn = 1
 where exists (select 1 from tblFrontEndSessions f
                where f.TraderID = u.TraderID and f.LoggedIn > f.LoggedOut);

insert into tblUserServers (TraderID, ServerCode, Host) values
    ('ALICE', 'QSL', 'qs1.local'), ('ALICE', 'EXL', 'ex1.local'),
    ('BOB', 'QSL', 'qs1.local'), ('BOB', 'EXL', 'ex1.local'),
    ('CAROL', 'QSR', 'qs2.local'), ('CAROL', 'EXR', 'ex2.local'),
    ('DAVE', 'QSL', 'qs1.local'), ('DAVE', 'EXL', 'ex1.local'),
    ('ERIN', 'QSR', 'qs2.local'), ('ERIN', 'EXL', 'ex1.local'),
    ('GRACE', 'CHL', 'ch1.local'), ('HEIDI', 'QSR', 'qs2.local'), ('HEIDI', 'EXR', 'ex2.local'),
    ('FRANK', 'QSL', 'qs2.local'), ('FRANK', 'EXL', 'ex2.local'), ('FRANK', 'CHL', 'ch2.local');

-- The traders' server settings: Quote, Order (executor) and Chart addresses
-- with their ports and SSL flags.
insert into Configuration (UserID, UserKey, UserValue)
select s.trader, k.prefix || s.kind, case k.prefix when 'SRV_Ip_' then s.address
                                                   when 'SRV_Port_' then s.port else s.ssl end
  from (values ('ALICE', 'Quote', 'qs1.local', '11122', '0'), ('ALICE', 'Order', 'ex1.local', '11150', '0'),
               ('BOB', 'Quote', 'qs1.local', '11123', '0'), ('BOB', 'Order', 'ex1.local', '11150', '0'),
               ('CAROL', 'Quote', 'qs2.local', '11124', '1'), ('CAROL', 'Order', 'ex2.local', '11150', '1'),
               ('DAVE', 'Quote', 'qs1.local', '11125', '0'), ('DAVE', 'Chart', 'ch1.local', '11160', '0'),
               ('ERIN', 'Quote', 'qs2.local', '11126', '0'), ('ERIN', 'Order', 'ex1.local', '11150', '0'),
               ('FRANK', 'Quote', 'qs2.local', '11123', '0'), ('FRANK', 'Chart', 'ch2.local', '11160', '0'),
               ('GRACE', 'Chart', 'ch1.local', '11160', '0'),
               ('HEIDI', 'Quote', 'qs2.local', '11124', '1'), ('HEIDI', 'Order', 'ex2.local', '11150', '1'))
       as s (trader, kind, address, port, ssl)
 cross join (values ('SRV_Ip_'), ('SRV_Port_'), ('SRV_SSL_')) as k (prefix)
on conflict on constraint configuration_pkey do update set UserValue = excluded.UserValue;

insert into tblAdminMessageCategory (ID, Name) values
    (1, 'Equities desk'), (2, 'Futures desk'), (3, 'Nobody yet');
insert into tblAdminMessageCategoryUser (CategoryID, TraderID) values
    (1, 'ALICE'), (1, 'BOB'), (1, 'ERIN'), (2, 'CAROL'), (2, 'HEIDI');

insert into tblExecutorInsert (Executor, LastInsert) values
    ('ex1.local', localtimestamp - interval '40 seconds'),
    ('ex2.local', localtimestamp - interval '3 hours');
insert into tblTicketIDRange (Executor, RangeStart, RangeEnd, LastUsed) values
    ('ex1.local', 1000000, 1999999, 1204551),
    ('ex2.local', 1900000, 2999999, null),
    ('ex3.local', 3000000, 3999999, 4000007);
insert into tblTrainingModule (TraderID, Module, Executor, CompletedAt) values
    ('ALICE', 'OPT-1', 'ex1.local', localtimestamp - interval '30 days'),
    ('BOB', 'OPT-1', null, null),
    ('CAROL', 'FUT-2', 'ex2.local', null),
    ('HEIDI', 'SHORT', null, localtimestamp - interval '2 days');
