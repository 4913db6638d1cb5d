-- Administrators of all three types with their front ends, offices with
-- digit-only codes beside the lettered ones (New Office proposes the next
-- number), and a funding account whose traders sit in two offices.

insert into tblAdminFrontEnd (ApplicationName) values
    ('Tovrenta'), ('Tovrenta Pro'), ('WebTrader'), ('Mobile');

update tblAdministrator a
   set adminName = v.name, userType = v.type, isFirm = v.isFirm,
       BillableSubscriber = v.billable, Application = v.frontEnds
  from (values ('ADMIN', 'Avery Admin', 0, 'Y', 'N', 'Tovrenta|WebTrader'),
               ('SUPER', 'Sam O''Neil', 1, 'N', 'Y', 'Tovrenta Pro')) as v (login, name, type, isFirm, billable, frontEnds)
 where a.adminUser = v.login;

-- WEBADM / Web#2026: a web site administrator, without offices.
-- OPSADM / Ops#2026:  a user administrator of two offices, trader accounts only.
insert into tblAdministrator (adminUser, adminName, userType, isFirm, BillableSubscriber, Application) values
    ('WEBADM', 'Wendy Webb', 2, 'N', 'N', 'WebTrader'),
    ('OPSADM', 'Olivia Park', 0, 'N', 'Y', 'Tovrenta|Mobile');
select ua_set_admin_password('WEBADM', 'Web#2026', 1, 0);
select ua_set_admin_password('OPSADM', 'Ops#2026', 1, 0);

insert into tblOffices (AccountCode, Name, BrSeq) values
    ('0950', 'Austin Congress', '006'),
    ('1041', 'Denver Tech Center', '007'),
    ('1042', 'Seattle Pier', '008');

insert into tblOfficePrivilege (adminUser, AccountCode) values
    ('ADMIN', '0950'), ('ADMIN', '1041'), ('ADMIN', '1042'),
    ('SUPER', '1041'),
    ('OPSADM', 'NYC01'), ('OPSADM', '1041');

insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) values
    ('JUDY', '1041', 'KSTR', 80000, 'Judy Chen'),
    ('KEVIN', '1041', 'QBTR', 45000, 'Kevin Brandt'),
    ('LIAM', '1042', 'ORWD', 30000, 'Liam Novak'),
    ('MONA', '0950', 'FENR', 20000, 'Mona Reyes');
insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, Closed, OldRep) values
    ('JUDY', '6JU70010', 'std', '01', 'F', 'R71'),
    ('KEVIN', '6KE70011', 'std', '01', 'F', 'R72'),
    ('LIAM', '6LI80012', 'std', '01', 'F', 'R80');

insert into UA2_UserObject (UserID, ObjectID, Rights)
select 'OPSADM', po.ObjectID, 'F'
  from UA2_PrivilegeObject po where po.Privilege = 'Trader Accounts'
on conflict do nothing;

-- FUND01 pays for ALICE (New York Main) and CAROL (Chicago Loop).
insert into tblFundingAccount (FundId, TraderID) values ('FUND01', 'ALICE'), ('FUND01', 'CAROL');
