-- The Account section of the account editor: the trader's limits, notes and
-- account details on tblUser, and the tables kept beside it (front ends a
-- trader may use, the last login, the name-and-address record with the account
-- type, the buying-power formula, the firms' buying-power limits).

alter table tblUser
    add column DefaultShares             integer not null default 0,
    add column SecondaryMaxShareQuantity integer not null default 0,
    add column MaxContracts              integer not null default 0,
    add column SecondaryMaxFloatingBP    integer not null default 0,
    add column ShortRequestRateLimit     integer not null default 500,
    add column QBTOptionsLevel           integer,
    -- Options level approved by the clearing firm; written by the back office.
    add column OptApprLevel              varchar(10),
    add column OrderCapacity             varchar(1),
    add column NYSE_VAN                  varchar(32),
    -- Blanks are stored as "|".
    add column Notes                     varchar(255);

-- Front ends a trader may use: "QB", "W", "M" joined by "|". No row: none set.
create table tblAllowedPlatform (
    TraderID        qb_id not null primary key check (length(TraderID) <= 20)
                        references tblUser (TraderID) on update cascade on delete cascade,
    AllowedPlatform varchar(50) not null default ''
);

-- When each trader last logged in to any front end (written by the servers).
create table tblLastLogin (
    TraderID      qb_id not null primary key check (length(TraderID) <= 20)
                      references tblUser (TraderID) on update cascade on delete cascade,
    LastLoginTime timestamp
);

-- The name-and-address record of the clearing firm (70A): the account type
-- ("ira", "csh", "mgn", "day", "irm") lives here.
create table tblAddress70A (
    TraderID    qb_id not null primary key check (length(TraderID) <= 20)
                    references tblUser (TraderID) on update cascade on delete cascade,
    Account     varchar(20),
    AccountType varchar(3)
);

-- The buying-power formula of the equity account: multiple, static buying
-- power (delta) and the sub-account flag, with a copy of the notes.
create table tblAllTraders (
    TraderID   qb_id not null primary key check (length(TraderID) <= 20)
                   references tblUser (TraderID) on update cascade on delete cascade,
    Formula    numeric(10, 2) not null default 0,
    Delta      integer not null default 0,
    SubAccount varchar(1) not null default 'N' check (SubAccount in ('Y', 'N')),
    Notes      varchar(500)
);

-- Limits per firm (MPID): the highest buying power, order size and floating
-- buying power its traders may be given. A null limit does not limit.
create table tblTraderThreshold (
    MPID          qb_id not null primary key check (length(MPID) <= 10)
                      references tblMPID (MPID) on update cascade on delete cascade,
    MaxBP         integer,
    MaxOrderSize  integer,
    MaxFloatingBP integer
);

-- Per-trader keys: one row per trader and key, the value as text.
create table Configuration (
    UserID    qb_id not null check (length(UserID) <= 8)
                  references tblUser (TraderID) on update cascade on delete cascade,
    UserKey   qb_id not null check (length(UserKey) between 1 and 50),
    UserValue varchar(3000),
    primary key (UserID, UserKey)
);
