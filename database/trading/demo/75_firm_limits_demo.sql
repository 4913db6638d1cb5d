-- Firm limits for more firms (TALV without any), the firm QBPS with traders in
-- ADMIN's offices (its limits are kept out of the firm limits grid), and a
-- few hundred audit records over the last days for the audit log viewer.

insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
    ('QBPS', 'Brightwater Clearing', '9901', 'RGB(90,90,90)');

insert into tblTraderThreshold (MPID, MaxBP, MaxOrderSize, MaxFloatingBP) values
    ('TALV', null, null, null),
    ('ORWD', 750000, 15000, 3),
    ('QBPS', 100000, 1000, 1);

insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) values
    ('QBPS01', 'NYC01', 'QBPS', 10000, 'Quinn Baxter'),
    ('QBPS02', 'CHI01', 'QBPS', 12500, null);

-- Records of several codes, sources, workstations and administrators, spread
-- over the last five days up to now; one names an O'Neil.
insert into tblAudit (auditDate, auditSource, auditMachine, auditUser, auditCode, auditDetails)
select localtimestamp(0) - (n * interval '23 minutes'),
       (array['ADM', 'ADM', 'ADM', 'WEB', 'SRV'])[1 + n % 5],
       (array['10.20.0.11', '10.20.0.12', '10.20.0.31', '', '192.0.2.40'])[1 + n % 5],
       (array['ADMIN', 'SUPER', 'OPSADM', 'ADMIN', 'WEBADM', 'SUPER', 'ADMIN'])[1 + n % 7],
       (array[92, 10, 10, 6, 8, 12, 16, 2, 5, 14])[1 + n % 10],
       case n % 10
           when 0 then 'Login'
           when 1 then (array['ALICE', 'BOB', 'CAROL', 'DAVE'])[1 + n % 4]
                       || ', Modi-flyed Buying Power = ' || (1000 * (n % 97))::text || chr(13) || chr(10)
           when 2 then 'Firm Account Management, Modified MPID: QBTR Values '
                       || '(MaxBP,MaxOrderSize,MaxFloatingBP): 5000000, 50000, 10'
           when 3 then 'Modified ' || (array['SUPER', 'OPSADM'])[1 + n % 2]
           when 4 then (array['ERIN', 'GRACE'])[1 + n % 2] || ', Config key BPFloatingMultiple = 2'
           when 5 then 'Message to ALICE|BOB: Markets close early today'
           when 6 then 'HEIDI, Commission rate changed from 0.005 to 0.004'
           when 7 then 'Broke trade ' || (700000 + n)::text || ' of DAVE: wrong price'
           when 8 then 'Added administrator: Sam O''Neil (SUPER)'
           else 'Office added: 1042 Seattle Pier 008'
       end
  from generate_series(0, 319) as n;
