-- Demo commission records: several types and schedules; ALICE with a discount
-- and an FDID, CAROL with null minimums, GRACE with a clearing code no firm
-- has, FRANK without a clearing account; HEIDI has no record.

insert into tblTraderCommission (TraderID, traderCommissionSchedule, traderCommissionType,
                                 traderFlatCommission, traderClearingFirm,
                                 TraderMinEquCommission, TraderMinOptCommission, Fundacct) values
    ('ALICE', 3, 'PerShare', 0.0035, '9901', 1, 1.5, '700112233'),
    ('BOB', 1, 'PerTrade', 4.95, '9901', 2, 2, '700112244'),
    ('CAROL', 2, 'PerShare', 0.004, '9901', null, null, null),
    ('DAVE', 5, 'Tiered', 0.0025, '9902', 1, 1, '700223355'),
    ('ERIN', 4, 'Percentage', 0.1, '9903', 0.5, 1, '700334466'),
    ('FRANK', 1, 'PerTrade', 7.5, '9903', 1, 1, null),
    ('GRACE', 2, 'PerContract', 0.65, '7777', 1, 1, '700445577'),
    ('IVAN', 1, 'PerShare', 0.005, '9902', 1, 1, '700556688'),
    ('ALI', 3, 'PerShare', 0.003, '9901', 1, 1, '700667799');

insert into tblCommissionDiscount (TraderID, commissionDiscount, DiscountEndDate, EnteredAt) values
    ('ALICE', 5, '2026-03-31', '2026-01-05 09:30'),
    ('ALICE', 2, '2026-12-31', '2026-06-01 10:15');

insert into tblAddress70A as a (TraderID, FDID) values ('ALICE', 'FD-ALICE-0001')
on conflict (TraderID) do update set FDID = excluded.FDID;
