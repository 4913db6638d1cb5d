-- Demo rows of sessions, messages and the executor checks: traders logged on
-- through several front ends, server hosts, message categories and check
-- results, some with empty values.

insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                 LastActionTime, QuoteServer, QSPort, Executor) values
    ('CAROL', 'QB 5.7.0', 'carol-desk', 1, 0, localtimestamp - interval '3 minutes', 'qs2.local', 9100, 'ex2.local'),
    ('DAVE', 'BO 1.0', 'dave-office', 2, 1, localtimestamp - interval '12 minutes', 'qs1.local', 9100, 'ex1.local'),
    ('ERIN', 'QB 5.6.91', 'erin-desk', 1, 0, localtimestamp - interval '8 minutes', 'qs1.local', 9101, 'ex1.local'),
    ('ERIN', 'QB 5.6.91', 'erin-laptop', 1, 0, localtimestamp - interval '2 minutes', 'qs2.local', 9101, 'ex1.local'),
    ('GRACE', 'W 2.1', 'grace-web', 1, 0, localtimestamp - interval '20 minutes', 'qs1.local', null, null);

update tblUser u set LoggedIn = 1
 where exists (select 1 from tblFrontEndSessions f
                where f.TraderID = u.TraderID and f.LoggedIn > f.LoggedOut);

insert into tblUserServers (TraderID, ServerCode, Host) values
    ('ALICE', 'QSL', 'qs1.local'), ('ALICE', 'EXL', 'ex1.local'),
    ('BOB', 'QSL', 'qs1.local'), ('BOB', 'EXL', 'ex1.local'),
    ('CAROL', 'QSR', 'qs2.local'), ('CAROL', 'EXR', 'ex2.local'),
    ('DAVE', 'QSL', 'qs1.local'), ('DAVE', 'EXL', 'ex1.local'),
    ('ERIN', 'QSR', 'qs2.local'), ('ERIN', 'EXL', 'ex1.local'),
    ('GRACE', 'CHL', 'ch1.local'), ('HEIDI', 'QSR', 'qs2.local'), ('HEIDI', 'EXR', 'ex2.local');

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
