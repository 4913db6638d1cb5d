-- Demo charge rates and admin rebates for ALICE, BOB and CAROL (DAVE has
-- none). EDGX bills by liquidity, so its rows read "Non-Billable" and
-- "Billable"; ALICE's "ARCA" and "Arca" rows are two filter entries; her
-- per-trade charges 10 and 2.5 sort by text the other way round.

insert into tblBillingMarkets (Market) values ('EDGX');

insert into tblCommRates (TraderID, Market, EcnLiquidity, SymbolListing, isETF, Charge,
                          ChargeType, Sliding) values
    ('ALICE', 'NASDAQ', 'A', 'NASDAQ', 'N', 0.003, 'PerShare', 'N'),
    ('ALICE', 'NASDAQ', 'R', 'NASDAQ', 'N', 0.0025, 'PerShare', 'Y'),
    ('ALICE', 'NYSE', 'A', 'NYSE', 'N', 0.0015, 'PerShare', 'N'),
    ('ALICE', 'NYSE', 'R', 'NYSE', 'Y', 0.0009, 'PerShare', 'N'),
    ('ALICE', 'ARCA', 'A', 'ARCA', 'Y', 0.002, 'PerShare', 'N'),
    ('ALICE', 'Arca', 'R', 'ARCA', 'N', 10, 'PerTrade', 'N'),
    ('ALICE', 'EDGX', 'A', 'ALL', 'N', 2.5, 'PerTrade', 'N'),
    ('ALICE', 'EDGX', 'R', 'ALL', 'N', 0.00005, 'PerShare', 'Y'),
    ('ALICE', 'OPTIONS', 'N', 'ALL', 'N', 0.65, 'Contract', 'N'),
    ('BOB', 'NASDAQ', 'A', 'NASDAQ', 'N', 0.0028, 'PerShare', 'N'),
    ('BOB', 'NYSE', 'R', 'NYSE', 'N', 0.001, 'PerShare', 'Y'),
    ('BOB', 'EDGX', 'R', 'ALL', 'N', 9, 'PerTrade', 'N'),
    ('CAROL', 'ARCA', 'A', 'ARCA', 'N', 0.0021, 'PerShare', 'N'),
    ('CAROL', 'OPTIONS', 'N', 'ALL', 'N', 0.5, 'Contract', 'N');

insert into upload.tblAdminRebates (TraderID, Market, EcnLiquidity, SymbolListing, isETF, Rebate,
                                    Schedule) values
    ('ALICE', 'NASDAQ', 'A', 'NASDAQ', 'N', -0.002, 'M'),
    ('ALICE', 'NYSE', 'A', 'NYSE', 'N', -0.0015, 'M'),
    ('ALICE', 'EDGX', 'A', 'ALL', 'N', 0.0005, 'D'),
    ('ALICE', 'Arca', 'R', 'ARCA', 'Y', -0.0012, 'D'),
    ('BOB', 'NASDAQ', 'A', 'NASDAQ', 'N', -0.0025, 'D'),
    ('CAROL', 'NYSE', 'A', 'NYSE', 'N', -0.001, 'M');
