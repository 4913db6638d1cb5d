-- Charge rates and admin rebates of each trader, keyed by market, liquidity
-- code, symbol listing and ETF flag. Liquidity codes: A add, R remove, N none.

create table tblCommRates (
    TraderID      qb_id not null references tblUser (TraderID) on update cascade on delete cascade,
    Market        qb_id not null check (length(Market) between 1 and 15),
    EcnLiquidity  varchar(1) not null check (EcnLiquidity in ('A', 'R', 'N')),
    SymbolListing qb_id not null check (length(SymbolListing) <= 8),
    isETF         char(1) not null check (isETF in ('Y', 'N')),
    Charge        numeric(20, 10) not null,
    ChargeType    varchar(10) not null,
    Sliding       varchar(1) not null default 'N',
    primary key (TraderID, Market, EcnLiquidity, SymbolListing, isETF)
);

create table upload.tblAdminRebates (
    TraderID      qb_id not null references tblUser (TraderID) on update cascade on delete cascade,
    Market        qb_id not null check (length(Market) between 1 and 15),
    EcnLiquidity  varchar(1) not null check (EcnLiquidity in ('A', 'R', 'N')),
    SymbolListing qb_id not null check (length(SymbolListing) <= 8),
    isETF         char(1) not null check (isETF in ('Y', 'N')),
    Rebate        numeric(20, 10) not null,
    Schedule      varchar(1) not null,
    primary key (TraderID, Market, EcnLiquidity, SymbolListing, isETF)
);

-- Markets that bill by liquidity: their A and R rows read "Non-Billable" and
-- "Billable" instead of "Add" and "Remove".
create table tblBillingMarkets (
    Market qb_id not null primary key check (length(Market) <= 15)
);

-- Controls of the Rates section that need rights of their own.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'cmbMarketFilterRates', 'cmbLiquidityFilterRates', 'cmbListingFilterRates', 'cmbETFFilterRates',
    'cmbChargeFilterRates', 'cmbChargeTypeFilterRates', 'cmbSlidingFilterRates', 'chargesReset',
    'cmbMarketFilterRebates', 'cmbLiquidityFilterRebates', 'cmbListingFilterRebates',
    'cmbETFFilterRebates', 'cmbRebateFilterRebates', 'cmbScheduleFilterRebates', 'rebatesReset',
    'cmdReplicateCharges', 'cmdReplicateRebates']);
