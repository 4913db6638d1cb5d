-- Demo rows of the common data, contacts, IPO, order routing and gateway
-- windows. Names, numbers and sites are invented.

insert into CommonData (UserKey, UserValue) values
    ('UA_HelpDeskPhone', '555-0142'),
    ('UA_MarketOpen', '09:30'),
    ('UA_MarketClose', '16:00'),
    ('RoutingReloadNotice', 'Reload common data in the config server after routing changes')
on conflict (UserKey) do nothing;

-- Written through the add procedure, so the web passwords are encrypted with
-- the database's key; the last contact has only its id and representative.
select USP_InsertNewContact('ALDERDESK', 'Mira Castell', '555-0101', '555-0102', '555-0103',
                            'L-2201', '555-0109', 'alderdesk.example', 'qbtrading', 'Alder#Desk1');
select USP_InsertNewContact('BRACKENFX', 'Tomas Wexley', '555-0111', '555-0112', '555-0113',
                            'L-2202', '555-0119', 'brackenfx.example', 'qbops', 'Bracken!77');
select USP_InsertNewContact('CINDERLOOP', 'Ana Pirelo', '555-0121', '555-0122', null,
                            'L-2203', null, 'cinderloop.example', 'qbdesk', 'Cinder-2026');
insert into tblContacts (Contact, Representative) values ('DUSKMARK', 'Owen Hale');

insert into tblIPO (IPOSymbol, IPODate) values
    ('LUMQ', date_trunc('day', now()) - interval '20 days'),
    ('BRVX', date_trunc('day', now()) - interval '6 days'),
    ('HALO', date_trunc('day', now()) + interval '3 days'),
    ('TRNW', date_trunc('day', now()) + interval '10 days');

insert into tblECN (ECN) values ('ARCX'), ('BATZ'), ('EDGX'), ('INET'), ('NITE');

insert into tblOrderRoutingDestination (Market, Contra) values
    ('NSDQ', 'INET'),
    ('NSDQ', 'SMART ROUTE'),
    ('NYSE', 'ARCX'),
    ('BATS', 'BATZ'),
    ('IEX', 'IEXG'),
    ('EDGEA', 'EDGA');

-- Rules of both exchange settings, as the window writes them.
select UAD_AddOrderRoutingRule(100, 'ARCX', 'NYSE', 'ARCX');
select UAD_AddOrderRoutingRule(101, 'INET', 'NSDQ', 'INET', 'Q');
select UAD_AddOrderRoutingRule(102, 'INET', 'NSDQ', 'SMART ROUTE');
select UAD_AddOrderRoutingRule(103, 'NITE', 'IEX', 'IEXG', 'Q');

-- Gateways with their passwords hashed, servers and assignments.
select UA_Gateway_CreateNewGateway('GRIXEAST', 'East#Gate2026');
select UA_Gateway_CreateNewGateway('GRIXWEST', 'West#Gate2026');
select UA_Gateway_CreateNewGateway('GRIXTEST', 'Test#Gate2026');

insert into tblGatewayServer (ServerId, Name, IP, Port, Valid) values
    (1, 'East Quote 1', '127.0.0.11', 17001, true),
    (2, 'East Order 1', '127.0.0.12', 17002, true),
    (3, 'West Quote 1', '127.0.0.21', 17001, true),
    (4, 'West Order 1', '127.0.0.22', 17002, true),
    (5, 'Retired Order', '127.0.0.29', 17002, false);

select UA_Gateway_AssignServers('GRIXEAST', 'I|1|2|@');
select UA_Gateway_AssignServers('GRIXWEST', 'I|3|4|@');
select UA_Gateway_AssignTraders('GRIXEAST', 'I|ALICE|BOB|CAROL|@');
select UA_Gateway_AssignTraders('GRIXWEST', 'I|DAVE|ERIN|@');
