-- Administrators as the administrators window keeps them, the front ends they
-- can be given, and the funding accounts that tie trader ids together.

-- userType: 0 "User Admin", 1 "Both", 2 "Web Site". isFirm "Y": every office
-- created later is granted to him (UAD_AddOfficeToAdmin). Application: his
-- front ends joined by "|". adminPrivilege is kept as it is written.
alter table tblAdministrator
    add column adminName          varchar(45)  not null default '',
    add column userType           smallint     not null default 0 check (userType in (0, 1, 2)),
    add column adminPrivilege     integer      not null default 0,
    add column isFirm             varchar(1)   not null default 'N' check (isFirm in ('Y', 'N')),
    add column BillableSubscriber varchar(1)   not null default 'N'
                                      check (BillableSubscriber in ('Y', 'N')),
    add column Application        varchar(500) not null default '';

-- The front ends an administrator can be given.
create table tblAdminFrontEnd (
    ApplicationName varchar(50) primary key check (ApplicationName !~ '[|]')
);

-- A funding account pays for the trader ids tied to it, one row per trader id.
-- The offices of those traders are the funding account's offices.
create table tblFundingAccount (
    FundId   qb_id not null check (length(FundId) <= 8),
    TraderID qb_id not null references tblUser (TraderID) on update cascade on delete cascade,
    primary key (FundId, TraderID)
);
create index tblFundingAccount_TraderID on tblFundingAccount (TraderID);
