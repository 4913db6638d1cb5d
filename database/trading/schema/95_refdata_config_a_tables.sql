-- Firm configuration kept by the reference-data windows: contacts, IPOs,
-- order routing rules and GRIX gateways with their servers and traders.
-- (CommonData itself comes from 000_catalogue.sql.)

-- The firm's address book of outside desks. The web password is kept
-- encrypted with the key of the database setting qb.contacts_key, which the
-- deployment sets (alter database ... set qb.contacts_key = '...'); it is
-- never stored in clear and no key lives in code.
create table tblContacts (
    Contact          qb_id not null primary key check (length(Contact) <= 15 and btrim(Contact) <> ''),
    Representative   varchar(25),
    ContactNumber    varchar(25),
    TradeDeskNumber  varchar(25),
    ListedDeptNumber varchar(25),
    LineIDs          varchar(25),
    ErroneousFax     varchar(25),
    Website          varchar(25),
    WebUserID        varchar(25),
    WebPassword      bytea
);

-- Symbols going public in an initial public offering, with the day.
create table tblIPO (
    IPOSymbol qb_id not null primary key check (length(IPOSymbol) <= 35 and btrim(IPOSymbol) <> ''),
    IPODate   timestamp not null
);

-- Order routing: the ECNs orders come from, the destinations they may go to,
-- and the rules (one per number). The route text the console reads frames
-- its parts with ";", "*" and ":", so no value may hold ";" or "*".
create table tblECN (
    ECN qb_id not null primary key check (length(ECN) <= 10 and ECN collate "C" !~ '[;*]')
);

create table tblOrderRoutingDestination (
    Market varchar(10) not null check (btrim(Market) <> '' and Market !~ '[;* ]'),
    Contra varchar(20) not null check (Contra !~ '[;*]'),
    primary key (Market, Contra)
);

create table tblOrderRoutingRule (
    RuleNumber integer not null primary key,
    FromECN    varchar(10) not null check (FromECN !~ '[;*]'),
    Market     varchar(10) not null check (Market !~ '[;*]'),
    Contra     varchar(20) not null check (Contra !~ '[;*]'),
    Exchange   varchar(1) check (Exchange = 'Q')  -- 'Q': Nasdaq only; null: every exchange
);

-- GRIX gateways: a name (its id) and a password kept only as a salted hash.
create table tblGateway (
    MasterId qb_id not null primary key check (length(MasterId) <= 15 and btrim(MasterId) <> ''),
    PassHash text not null
);

create table tblGatewayServer (
    ServerId integer not null primary key,
    Name     varchar(50) not null,
    IP       varchar(15) not null,
    Port     integer not null check (Port between 1 and 65535),
    Valid    boolean not null default true
);

create table tblGatewayServerMap (
    MasterId qb_id not null references tblGateway (MasterId) on update cascade on delete cascade,
    ServerId integer not null references tblGatewayServer (ServerId) on delete cascade,
    primary key (MasterId, ServerId)
);

create table tblGatewayTraderMap (
    MasterId qb_id not null references tblGateway (MasterId) on update cascade on delete cascade,
    TraderId qb_id not null references tblUser (TraderID) on update cascade on delete cascade,
    primary key (MasterId, TraderId)
);

insert into tblAuditCode (auditCode, AuditAction) values (30, 'IPO Add')
on conflict (auditCode) do nothing;

-- The main window's buttons of these windows.
select ua2_define_privilege('Reference Data', 'frmMain', array[
    'cmdOrderRouting', 'cmdGrixMgmt', 'cmdIPO', 'cmdFirmColor']);
