-- Account section demo: limits, notes, front ends, last logins, account types,
-- formulas, floating multiples and firm limits.

update tblUser set DefaultShares = v.shares, SecondaryMaxShareQuantity = v.orderSize,
                   MaxContracts = v.contracts, SecondaryMaxFloatingBP = v.maxFloat,
                   ShortRequestRateLimit = v.shortLimit, QBTOptionsLevel = v.qbtLevel,
                   OptApprLevel = v.optLevel, OrderCapacity = v.capacity, NYSE_VAN = v.van,
                   Notes = v.notes
  from (values
        ('ALICE', 10000, 10000, 50, 4, 500, 2, '3', 'A', 'VAN-ALICE', 'Senior|trader,|call||before|noon'),
        ('BOB', 5000, 0, 10, 2, 250, null, null, 'A', null, null),
        ('CAROL', 2000, 2000, 0, 0, 500, 1, '1', 'P', null, 'Investment|account'),
        ('DAVE', 8000, 8000, 20, 3, 400, 3, '2', 'A', 'VAN-DAVE', null),
        ('ERIN', 3000, 0, 5, 1, 500, null, null, 'R', null, null),
        ('GRACE', 12000, 12000, 100, 5, 600, 4, '4', 'A', 'VAN-GRACE', 'Closed|account'),
        ('HEIDI', 4000, 0, 0, 0, 500, null, null, 'A', null, null),
        ('IVAN', 6000, 6000, 25, 2, 500, 2, '2', 'A', null, null),
        ('ALI', 1500, 0, 0, 0, 500, null, null, 'A', null, null)
       ) as v (id, shares, orderSize, contracts, maxFloat, shortLimit, qbtLevel, optLevel,
               capacity, van, notes)
 where tblUser.TraderID = v.id;

insert into tblAllowedPlatform (TraderID, AllowedPlatform) values
    ('ALICE', 'QB|W|M'), ('BOB', 'QB'), ('CAROL', '|W'), ('DAVE', 'QB|M'), ('GRACE', 'W|QB|M');

insert into tblLastLogin (TraderID, LastLoginTime) values
    ('ALICE', localtimestamp(0) - interval '2 hours'),
    ('BOB', localtimestamp(0) - interval '3 days'),
    ('DAVE', localtimestamp(0) - interval '40 minutes'),
    ('GRACE', '2025-11-03 16:05:00');

insert into tblAddress70A (TraderID, Account, AccountType) values
    ('ALICE', '4AL10001', 'mgn'), ('BOB', '4BO10002', 'csh'), ('CAROL', '5CA20003', 'ira'),
    ('DAVE', '5DA20004', 'day'), ('GRACE', '4GR40006', 'mgn'), ('IVAN', '4IV50008', 'irm');

insert into tblAllTraders (TraderID, Formula, Delta, SubAccount, Notes) values
    ('ALICE', 4.00, 25000, 'N', 'Senior|trader,|call||before|noon'),
    ('BOB', 2.00, 0, 'N', null),
    ('DAVE', 1.50, -5000, 'Y', null);

insert into Configuration (UserID, UserKey, UserValue) values
    ('ALICE', 'BPFloatingMultiple', '2'),
    ('DAVE', 'BPFloatingMultiple', '1.5');

insert into tblTraderThreshold (MPID, MaxBP, MaxOrderSize, MaxFloatingBP) values
    ('QBTR', 5000000, 50000, 10),
    ('KSTR', 1000000, 20000, 4),
    ('FENR', 2000000, null, null);
