-- ROOT with three levels of groups below it.
insert into tblWebOrganization (OrganizationName, OrganizationDescription, Parent) values
    ('ROOT', 'Quellborne web site', ''),
    ('BRANCHES', 'Branch offices', 'ROOT'),
    ('NYC', 'New York branch', 'BRANCHES'),
    ('NYC-DESK1', 'New York desk one', 'NYC'),
    ('CHICAGO', 'Chicago branch', 'BRANCHES'),
    ('CORPORATE', 'Head office', 'ROOT'),
    ('FINANCE', 'Finance and settlement', 'CORPORATE'),
    ('TECHOPS', 'Engineers and help desk', 'CORPORATE'),
    ('CUSTOMERS', 'Customer accounts', 'ROOT');

-- Demo traders and administrators; GRACE is in two groups, HEIDI in none.
insert into tblWebUserPermission (UserID, ProfitCenter, FinanceAccountingView, FinanceAccess,
                                  TradingAccess, ManagerAccess, AdministrativeAccess, SiteAccess) values
    ('ADMIN', '', 1, 2, 0, 8, 3, 0),
    ('SUPER', 'HQ', 1, 3, 0, 1, 2, 0),
    ('WEBADM', 'HQ', 0, 5, 0, 4, 2, 0),
    ('ALICE', 'NYC01', 0, 4, 1, 0, 0, 0),
    ('BOB', 'NYC01', 0, 4, 5, 0, 0, 0),
    ('CAROL', 'CHI01', 0, 4, 3, 0, 0, 0),
    ('DAVE', 'CHI01', 0, 0, 1, 1, 0, 0),
    ('ERIN', 'BOS01', 0, 4, 9, 0, 0, 1),
    ('GRACE', 'MIA01', 1, 3, 17, 2, 0, 0),
    ('HEIDI', '', 0, 0, 1, 0, 0, 0);

insert into tblWebUserOrgMap (OrganizationName, UserID) values
    ('ROOT', 'ADMIN'),
    ('TECHOPS', 'SUPER'),
    ('CORPORATE', 'WEBADM'),
    ('NYC', 'ALICE'),
    ('NYC-DESK1', 'BOB'),
    ('CHICAGO', 'CAROL'),
    ('CHICAGO', 'DAVE'),
    ('CUSTOMERS', 'ERIN'),
    ('FINANCE', 'GRACE'),
    ('CUSTOMERS', 'GRACE');
