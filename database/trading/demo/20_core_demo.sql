-- Demo rows: offices, two administrators, firms with colours, traders and the
-- configuration rows start-up reads. Firm ids, clearing firms and their codes
-- are invented.

insert into CommonData (UserKey, UserValue) values
    ('ConfigServers', '127.0.0.1'),
    ('ChartingDatabases', '127.0.0.1'),
    ('UA_LockedVersion', '5.6.0')
on conflict (UserKey) do nothing;

insert into tblOffices (AccountCode, Name, BrSeq) values
    ('NYC01', 'New York Main', '001'),
    ('CHI01', 'Chicago Loop', '002'),
    ('BOS01', 'Boston Harbor', '003'),
    ('MIA01', 'Miami Beach', '004');

insert into tblAdministrator (adminUser) values ('ADMIN'), ('SUPER');

insert into tblOfficePrivilege (adminUser, AccountCode) values
    ('ADMIN', 'NYC01'), ('ADMIN', 'CHI01'), ('ADMIN', 'BOS01'), ('ADMIN', 'MIA01'),
    ('SUPER', 'NYC01'), ('SUPER', 'CHI01'), ('SUPER', 'BOS01'), ('SUPER', 'MIA01');

insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
    ('QBTR', 'Brightwater Clearing', '9901', 'RGB(31,73,125)'),
    ('KSTR', 'Brightwater Clearing', '9901', 'RGB(46,125,50)'),
    ('FENR', 'Harrowgate Clearing', '9902', 'RGB(183,28,28)'),
    ('TALV', 'Lindqvist Securities', '9903', '10624891'),
    ('ORWD', 'Harrowgate Clearing', '9902', 'RGB(240,170,70)');

insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance) values
    ('ALICE', 'NYC01', 'QBTR', 250000),
    ('BOB', 'NYC01', 'QBTR', 100000),
    ('CAROL', 'CHI01', 'KSTR', 50000),
    ('DAVE', 'CHI01', 'FENR', 75000),
    ('ERIN', 'BOS01', 'TALV', 125000),
    ('FRANK', 'BOS01', null, 0),
    ('GRACE', 'MIA01', 'ORWD', 300000),
    ('HEIDI', 'MIA01', 'QBTR', 60000);
