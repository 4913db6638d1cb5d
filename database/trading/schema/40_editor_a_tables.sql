-- What the account editor shows about a trader besides the account row:
-- the brokerage account with its status, contact and company details, the
-- balances and the front ends the trader runs. The Account section's own
-- columns are added to tblUser by the files that maintain them.

alter table tblUser add column Name varchar(50);

-- The trader's account at the clearing broker. Closed is "T" or "F" as the
-- back office writes it (letter case and blanks around it vary).
create table tblBrokerageAccount (
    TraderID      qb_id not null primary key check (length(TraderID) <= 20)
                      references tblUser (TraderID) on update cascade on delete cascade,
    traderAccount varchar(20) not null default '',
    subcat        varchar(10) not null default '',
    subacct       varchar(10) not null default '',
    Closed        varchar(5),
    OldAcct       varchar(20),
    SubAccount    varchar(5),
    OldBranch     varchar(10),
    OldRep        varchar(10)
);

create table tblTraderContact (
    TraderID       qb_id not null primary key check (length(TraderID) <= 20)
                       references tblUser (TraderID) on update cascade on delete cascade,
    PrimaryEmail   varchar(100),
    SecondaryEmail varchar(100),
    HomePhone      varchar(30),
    OfficePhone    varchar(30),
    CellPhone      varchar(30)
);

-- The company a corporate trader trades for, with its principal.
create table tblTraderCompany (
    TraderID  qb_id not null primary key check (length(TraderID) <= 20)
                  references tblUser (TraderID) on update cascade on delete cascade,
    CompName  varchar(100),
    Principal varchar(50),
    WorkPhone varchar(30),
    Email     varchar(100)
);

-- End-of-day equity and margin requirement from the back office.
create table tblAccountBalances (
    TraderID    qb_id not null primary key check (length(TraderID) <= 20)
                    references tblUser (TraderID) on update cascade on delete cascade,
    Equity      qb_money,
    Requirement qb_money
);

-- One row per front end a trader has used: its version, the host it runs on,
-- login and logout counters (logged in while LoggedIn > LoggedOut), the last
-- action and the servers it is attached to.
create table tblFrontEndSessions (
    SessionID       bigint generated always as identity primary key,
    TraderID        qb_id not null check (length(TraderID) <= 20)
                        references tblUser (TraderID) on update cascade on delete cascade,
    TovrentaVersion varchar(30),
    Host            varchar(64),
    LoggedIn        smallint not null default 0,
    LoggedOut       smallint not null default 0,
    LastActionTime  timestamp,
    QuoteServer     varchar(64),
    Executor        varchar(64)
);
create index tblFrontEndSessions_Trader on tblFrontEndSessions (TraderID, LastActionTime);
