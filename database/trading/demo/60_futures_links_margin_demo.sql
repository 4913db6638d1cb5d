-- Demo futures products and futures traders, linked accounts, and margin
-- calls dated the day the demo database is built.

insert into tblFutRequirement (FutSymbol, FutType, FutSymbolName, FutInitialMaint, FutMaintenance,
                               ContractValue, TickSize) values
    ('ES', 'SPEC', 'E-mini S&P 500', 13200, 12000, 50, 0.25),
    ('NQ', 'SPEC', 'E-mini Nasdaq-100', 19800, 18000, 20, 0.25),
    ('YM', 'SPEC', 'E-mini Dow', 9350, 8500, 5, 1),
    ('CL', 'SPEC', 'Crude Oil', 6600, 6000, 1000, 0.01),
    ('GC', 'SPEC', 'Gold', 9900, 9000, 100, 0.1),
    ('ES', 'HEDGE', 'E-mini S&P 500', 12000, 12000, 50, 0.25),
    ('CL', 'HEDGE', 'Crude Oil', 6000, 6000, 1000, 0.01);

-- ALICE trades futures with three products; BOB is a hedger; CAROL has an
-- account but no products; DAVE's futures trading is switched off.
insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP, FutEquity, FutRequirment, Delta, Multiple,
                           Permissioned) values
    ('ALICE', 'F-10001', 'SPEC', 150000, 75000, 26400, 0, 2, true),
    ('BOB', 'F-10002', 'HEDGE', 40000, 20000, 12000, -500, 2, true),
    ('CAROL', 'F-20003', 'SPEC', 10000, 10000, 0, 0, 1, true),
    ('DAVE', 'F-20004', 'SPEC', 0, 5000, 0, 0, 1, false);

insert into tblFutTraderProducts (FutTrader, FutSymbol, FutType) values
    ('ALICE', 'ES', 'SPEC'), ('ALICE', 'NQ', 'SPEC'), ('ALICE', 'GC', 'SPEC'),
    ('BOB', 'ES', 'HEDGE');

insert into tblMultiAccount (SourceTraderId, TraderId, Description) values
    ('ALICE', 'BOB', 'Household account'),
    ('ALICE', 'HEIDI', 'Joint venture'),
    ('CAROL', 'DAVE', 'Same beneficial owner');

insert into tblMarginCalls (TraderID, SISAccount, Branch, Type, Amount, TradeDate, Description) values
    ('ALICE', '4AL10001', 'NY1', 'FED', 12500, current_date, 'Reg T call'),
    ('ALICE', '4AL10001', 'NY1', 'HOUSE', 3250.75, current_date, 'House maintenance call'),
    ('ALICE', '4AL10001', 'NY1', 'FED', 9000, current_date - 3, 'Reg T call (met)'),
    ('ERIN', '4ER30005', 'BO1', 'DAY', 40000, current_date, 'Day-trading call');

insert into tblFuturesMarginCalls (TraderID, FUTAccount, FuturesCallAmount, CallDate) values
    ('ALICE', 'F-10001', 1234.5, current_date),
    ('BOB', 'F-10002', 25000, current_date),
    ('BOB', 'F-10002', 800, current_date - 1);

-- Demo trader passwords (hashed like every other): ALICE / Trade#2026.
select usp_UPDPasswordTrader('ALICE', 'Trade#2026', 0::smallint);
