-- Demo configuration keys, Allow Remote flags, market permissions, classes and
-- RUXA settings. ALICE and BOB have misc and other keys; CAROL has an odd
-- catalogue value (2, which keeps the default) and a blank one.

insert into Configuration (UserID, UserKey, UserValue) values
    ('ALICE', 'UserRightsInet', '1'),
    ('ALICE', 'UserRightsArca', '0'),
    ('ALICE', 'UserRightsOptions', '1'),
    ('ALICE', 'UserRightsOptionsLevel2', '1'),
    ('ALICE', 'Level1Count', '250'),
    ('ALICE', 'Level2Count', '40'),
    ('ALICE', 'MaxLimitLevel2s', '10'),
    ('ALICE', 'AlertsLimit', '100'),
    ('ALICE', 'GrayBoxL2LimitAbs', '5000'),
    ('ALICE', 'MarketPerm', 'ISLD/ECN:NSDQ/OPTIONS'),
    ('BOB', 'UserRightsInet', '0'),
    ('BOB', 'UserRightsShortSaleManagement', '1'),
    ('BOB', 'TradeSymbolsCount', '12'),
    ('BOB', 'ListOrderLimit', '25'),
    ('BOB', 'MarketPerm', 'ARCA/ECN:ARCA/NYSE OPEN BOOK/ECN:OPEN'),
    ('CAROL', 'UserRightsInet', '2'),
    ('CAROL', 'UserRightsArca', ''),
    ('CAROL', 'MarketPerm', 'ISLD/ECN:NSDQ/ARCA/ECN:ARCA/NYSE'),
    ('DAVE', 'UserRightsLevel2', '0');

insert into tblAllowRemote (TraderID, AllowRemote) values
    ('ALICE', 0), ('BOB', -1), ('CAROL', 0), ('DAVE', 5);

insert into tblTraderMarketClass (TraderID, ClassType) values
    ('ALICE', 'Pro Internal'), ('BOB', 'Non Pro'), ('CAROL', 'Pro External');

insert into tblRUXAUserConfig (BrokerId, Executor, QuoteServer, MaxShares, ExempShorts,
                               BuyingPowerOverride, UserRightsRUXA) values
    ('ALICE', '127.0.0.1:11150', '127.0.0.2:7000', '5000', '0', '1', 1),
    ('BOB', 'exec-ny2:11150', 'quotes-ny2', '10000', '1', '0', 0);
