-- Demo traders for the account editor in several states: active and closed
-- brokerage accounts, one without an account record, front ends logged in and
-- out, names that several lookups share, and an office only ADMIN manages.

update tblUser set Name = v.name
  from (values ('ALICE', 'Alice Smith'), ('BOB', 'Bob Smith'), ('CAROL', 'Carol Jones'),
               ('DAVE', 'Dave Miller'), ('ERIN', 'Erin Smithson'), ('FRANK', 'Frank Ortiz'),
               ('GRACE', 'Grace Lee'), ('HEIDI', 'Heidi Klum')) as v (id, name)
 where tblUser.TraderID = v.id;

insert into tblOffices (AccountCode, Name, BrSeq) values ('DAL01', 'Dallas Uptown', '005');
insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'DAL01');
insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) values
    ('IVAN', 'DAL01', 'QBTR', 40000, 'Ivan Petrov'),
    ('ALI', 'NYC01', 'KSTR', 15000, 'Ali Hassan');

-- FRANK has no brokerage account record (status "Unavailable"); GRACE's is closed.
insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, Closed,
                                 OldAcct, SubAccount, OldBranch, OldRep) values
    ('ALICE', '4AL10001', 'std', '01', 'F', '1A-0001', 'N', 'NY1', 'R12'),
    ('BOB', '4BO10002', 'std', '02', 'f', '1A-0002', 'N', 'NY1', 'R12'),
    ('CAROL', '5CA20003', 'inv', '01', 'F', '2C-0003', 'Y', 'CH1', 'R31'),
    ('DAVE', '5DA20004', 'std', '01', null, null, null, null, null),
    ('ERIN', '4ER30005', 'std', '03', 'F', '3B-0005', 'N', 'BO1', 'R44'),
    ('GRACE', '4GR40006', 'std', '01', ' t ', '4M-0006', 'N', 'MI1', 'R57'),
    ('HEIDI', '4HE40007', 'std', '01', 'F', '4M-0007', 'N', 'MI1', 'R57'),
    ('IVAN', '4IV50008', 'std', '01', 'F', '5D-0008', 'N', 'DA1', 'R60'),
    ('ALI', '4AL10009', 'std', '01', 'F', '1A-0009', 'N', 'NY1', 'R12');

insert into tblTraderContact (TraderID, PrimaryEmail, SecondaryEmail, HomePhone, OfficePhone, CellPhone) values
    ('ALICE', 'alice.smith@example.com', 'asmith@example.org', '212-555-0101', '212-555-0102', '917-555-0103'),
    ('BOB', 'bob.smith@example.com', null, '212-555-0201', null, '917-555-0203'),
    ('CAROL', 'carol.jones@example.com', null, null, '312-555-0302', null),
    ('GRACE', 'grace.lee@example.com', null, null, null, '305-555-0603');

insert into tblTraderCompany (TraderID, CompName, Principal, WorkPhone, Email) values
    ('ALICE', 'Smith Capital LLC', 'Alice Smith', '212-555-0110', 'desk@smithcapital.example.com'),
    ('CAROL', 'Lakeshore Partners', 'Robert Lake', '312-555-0310', 'ops@lakeshore.example.com');

insert into tblAccountBalances (TraderID, Equity, Requirement) values
    ('ALICE', 262500.40, 125000),
    ('BOB', 98000.55, 41000.25),
    ('CAROL', -2500.75, 0),
    ('GRACE', 0, 0),
    ('HEIDI', 60250, 12000);

insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                 LastActionTime, QuoteServer, Executor) values
    ('ALICE', 'QB 5.6.91', 'alice-desk', 2, 1, localtimestamp - interval '5 minutes', '127.0.0.11', '127.0.0.1'),
    ('ALICE', 'W 2.1', 'alice-laptop', 3, 1, localtimestamp - interval '1 minute', '127.0.0.11', '127.0.0.1'),
    ('ALICE', 'M 1.4', 'alice-phone', 1, 1, localtimestamp - interval '2 days', '127.0.0.12', '127.0.0.2'),
    ('BOB', 'QB 5.6.90', 'bob-desk', 1, 1, localtimestamp - interval '1 day', '127.0.0.11', '127.0.0.1'),
    ('HEIDI', 'QB 5.6.91', 'heidi-desk', 4, 3, localtimestamp - interval '30 minutes', '127.0.0.12', '127.0.0.2');
