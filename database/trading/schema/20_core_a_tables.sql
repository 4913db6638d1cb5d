-- Offices, administrators, traders, firms (MPIDs) and the audit table, with
-- the columns the console's shared lists and audit writer use. Screens that
-- maintain these rows add their own columns in their own files.

create table tblOffices (
    AccountCode qb_id not null primary key check (length(AccountCode) <= 10),
    Name        varchar(50) not null,
    BrSeq       varchar(10) not null default ''
);

create table tblAdministrator (
    adminUser qb_id not null primary key check (length(adminUser) <= 15)
);

-- Which administrator may manage which office.
create table tblOfficePrivilege (
    adminUser   qb_id not null references tblAdministrator (adminUser)
                    on update cascade on delete cascade,
    AccountCode qb_id not null references tblOffices (AccountCode)
                    on update cascade on delete cascade,
    primary key (adminUser, AccountCode)
);

-- One row per trader.
create table tblUser (
    TraderID         qb_id not null primary key check (length(TraderID) <= 20),
    AccountCode      qb_id references tblOffices (AccountCode) on update cascade,
    Firm             qb_id check (length(Firm) <= 10),
    BeginningBalance qb_money not null default 0
);
create index tblUser_AccountCode on tblUser (AccountCode);
-- The firms in use, found a firm at a time (UAd_LoadFirmsfromOffices).
create index tblUser_Firm on tblUser (Firm)
    where Firm is not null and rtrim(Firm) <> '' and AccountCode is not null;

-- Firms (MPIDs) with their clearing firm and display colour, written
-- "RGB(r,g,b)" or as one Windows colour number (r + 256 g + 65536 b).
create table tblMPID (
    MPID         qb_id not null primary key check (length(MPID) <= 10),
    ClearingFirm varchar(50) not null,
    ClearingCode qb_id not null check (length(ClearingCode) <= 10),
    Color        varchar(30),
    Valid        boolean not null default true
);

-- The audit log: one record per audited change, login and refused
-- configuration-server connection. auditDate is the time the writer gives;
-- auditWritten is the server's own time of the insert, which no writer sets.
create table tblAudit (
    auditID      bigint generated always as identity primary key,
    auditDate    timestamp not null,
    auditSource  varchar(3) not null,
    auditMachine varchar(16),
    auditUser    qb_id check (length(auditUser) <= 15),
    auditCode    integer not null,
    auditDetails varchar(3000),
    auditWritten timestamptz not null default clock_timestamp()
);
create index tblAudit_auditDate on tblAudit (auditDate);
create index tblAudit_auditUser on tblAudit (auditUser, auditDate);

-- Display names of the audit codes, for the audit log viewer.
create table tblAuditCode (
    auditCode   integer primary key,
    AuditAction varchar(50) not null
);
insert into tblAuditCode (auditCode, AuditAction) values
    (1, 'Logoff'),
    (2, 'Trade Break/Cancel'),
    (3, 'Trade Move'),
    (4, 'Trade Add'),
    (5, 'Admin Add'),
    (6, 'Admin Modify'),
    (8, 'Trader Config'),
    (9, 'Trader Create'),
    (10, 'Trader Change'),
    (12, 'Messaging'),
    (14, 'Office Add'),
    (15, 'Admin Delete'),
    (16, 'Charges Change'),
    (21, 'Server Settings'),
    (22, 'Futures Product'),
    (92, 'Login'),
    (93, 'Symbol Add'),
    (94, 'Symbol Modify'),
    (95, 'Symbol Delete'),
    (96, 'Corporate Action');
