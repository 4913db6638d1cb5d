-- The account editor's configuration keys, markets, classification and RUXA
-- settings: the global key catalogue, the Allow Remote flag, the markets a
-- trader may be permitted, the classes, and the RUXA order-entry users.

-- The global list of on/off keys, in display order, each with its default
-- (1 on). Traders' values of a key live in Configuration.
create table tblConfigKeys (
    KeyOrder     integer generated always as identity primary key,
    UserKey      qb_id not null unique check (length(UserKey) between 1 and 50),
    DefaultValue integer not null default 0,
    AddedBy      qb_id check (length(AddedBy) <= 15),
    AddedOn      timestamp not null default localtimestamp(0)
);

-- The Allow Remote flag: 0 allows remote access; any other value or no row
-- does not.
create table tblAllowRemote (
    TraderID    qb_id not null primary key check (length(TraderID) <= 8)
                    references tblUser (TraderID) on update cascade on delete cascade,
    AllowRemote integer
);

-- The markets a trader can be permitted, in display order.
create table tblMarketPerm (
    MarketOrder integer not null unique,
    Market      qb_id not null primary key check (length(Market) <= 20),
    Descr       varchar(50) not null
);

-- The trader classes and each trader's class (none without a row).
create table tblMarketClass (
    ClassType varchar(16) not null primary key
);

create table tblTraderMarketClass (
    TraderID  qb_id not null primary key check (length(TraderID) <= 8)
                  references tblUser (TraderID) on update cascade on delete cascade,
    ClassType varchar(16) not null -- as set; UAD_InsertTraderMarketClass checks it
);

insert into tblMarketClass (ClassType) values ('Pro Internal'), ('Pro External'), ('Non Pro');

-- RUXA order-entry users: the broker id is a trader id.
create table tblRUXAUserConfig (
    BrokerId            qb_id not null primary key check (length(BrokerId) <= 8)
                            references tblUser (TraderID) on update cascade on delete cascade,
    Executor            varchar(25),
    QuoteServer         varchar(25),
    MaxShares           varchar(10),
    ExempShorts         varchar(1),
    BuyingPowerOverride varchar(1),
    UserRightsRUXA      integer
);

-- Controls of the Configuration section that need rights of their own.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'cmdConfigKeyDefault', 'cmdAllConfigKeysDefault', 'Frame5', 'cmdAddConfigKeys',
    'cmdDeleteConfigKeys', 'lstMiscKeys', 'lstOtherKeys']);
