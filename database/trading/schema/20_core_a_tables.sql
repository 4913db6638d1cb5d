-- Offices, administrators, traders, firms (MPIDs) and the audit table, with
-- the columns the console's shared lists and audit writer use. Screens that
-- maintain these rows add their own columns in their own files.

create table if not exists tblOffices (
    AccountCode varchar(10) primary key,
    Name        varchar(50) not null,
    BrSeq       varchar(10) not null default ''
);

create table if not exists tblAdministrator (
    adminUser varchar(15) primary key
);

-- Which administrator may manage which office.
create table if not exists tblOfficePrivilege (
    adminUser   varchar(15) not null references tblAdministrator (adminUser)
                    on update cascade on delete cascade,
    AccountCode varchar(10) not null references tblOffices (AccountCode)
                    on update cascade on delete cascade,
    primary key (adminUser, AccountCode)
);

-- One row per trader. Trader ids are compared exactly here; the console's
-- lists treat ids that differ only in letter case as one.
create table if not exists tblUser (
    TraderID         varchar(20) primary key,
    AccountCode      varchar(10) references tblOffices (AccountCode) on update cascade,
    Firm             varchar(10),
    BeginningBalance numeric(18, 2) not null default 0
);
create index if not exists tblUser_AccountCode on tblUser (AccountCode);

-- Firms (MPIDs) with their clearing firm and display colour, written
-- "RGB(r,g,b)" or as one Windows colour number.
create table if not exists tblMPID (
    MPID         varchar(10) primary key,
    ClearingFirm varchar(50) not null,
    ClearingCode varchar(10) not null,
    Color        varchar(30) not null default 'RGB(0,0,0)',
    Valid        boolean     not null default true
);

-- The audit log: one record per audited change, login and refused
-- configuration-server connection.
create table if not exists tblAudit (
    auditID      bigint generated always as identity primary key,
    auditDate    timestamp    not null,
    auditSource  varchar(3)   not null,
    auditMachine varchar(16),
    auditUser    varchar(15),
    auditCode    integer      not null,
    auditDetails varchar(3000)
);
create index if not exists tblAudit_auditDate on tblAudit (auditDate);
create index if not exists tblAudit_auditUser on tblAudit (auditUser, auditDate);

-- Display names of the audit codes, for the audit log viewer.
create table if not exists tblAuditCode (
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
    (96, 'Corporate Action')
on conflict (auditCode) do update set AuditAction = excluded.AuditAction;
