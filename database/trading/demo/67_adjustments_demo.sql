-- Demo fee adjustments: profit-centre adjustments with comments for ALICE and
-- BOB; open firm adjustments for ALICE and BOB and one of ALICE's uploaded.

insert into tblAdjustFees (TraderID, AdjustDate, AdjustAmount, AdjustType, comment) values
    ('ALICE', '2026-05-04', 125.50, 'R', 'Platform outage credit'),
    ('ALICE', '2026-06-15', 40, 'C', 'Late data fee'),
    ('BOB', '2026-04-20', 75.25, 'R', 'Routing error refund');

insert into tblFirmAdjustments (SWAccount, TraderID, Kind, Amount, Reason, Market, TraderType,
                                EnteredAt, UploadDate) values
    ('4AL10001', 'ALICE', 'DIVO', 150, 'Dividend rebate May', null, null,
     '2026-05-28 11:00', null),
    ('4AL10001', 'ALICE', 'MKTDATA', -67.75, 'Market Data Fee for DATA BUNDLE, Trader Type:Pro',
     'DATA BUNDLE', 'Pro', '2026-06-01 09:00', null),
    ('4AL10001', 'ALICE', 'DIVO', 80, 'Dividend rebate April', null, null,
     '2026-04-27 11:00', '2026-04-30 18:00'),
    ('4BO10002', 'BOB', 'LIQFEE', -30, 'PAST DUE MGN CALL LIQUDATION', null, null,
     '2026-06-03 15:20', null);
