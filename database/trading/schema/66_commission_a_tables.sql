-- Commission settings of each trader: the record the Commission section shows
-- and saves, the commission types it offers, the discounts (every one kept,
-- the latest is current) and the FDID on the 70A record.

create table tblCommTypes (
    CommType  varchar(15) not null primary key,
    SortOrder integer not null
);

insert into tblCommTypes (CommType, SortOrder) values
    ('PerShare', 1), ('PerTrade', 2), ('PerContract', 3), ('Percentage', 4), ('Tiered', 5);

-- The clearing firm is a clearing code of tblMPID; '' when none is chosen.
create table tblTraderCommission (
    TraderID                 qb_id not null primary key check (length(TraderID) <= 8)
                                 references tblUser (TraderID) on update cascade on delete cascade,
    traderCommissionSchedule integer not null,
    traderCommissionType     varchar(15) not null,
    traderFlatCommission     numeric(20, 10) not null,
    traderClearingFirm       varchar(10) not null default '',
    TraderMinEquCommission   numeric(20, 10),
    TraderMinOptCommission   numeric(20, 10),
    Fundacct                 varchar(9)
);

create table tblCommissionDiscount (
    DiscountID         serial primary key,
    TraderID           qb_id not null check (length(TraderID) <= 8)
                           references tblUser (TraderID) on update cascade on delete cascade,
    commissionDiscount numeric(20, 10) not null,
    DiscountEndDate    timestamp,
    EnteredAt          timestamp not null default localtimestamp
);
create index tblCommissionDiscount_trader on tblCommissionDiscount (TraderID, DiscountID);

alter table tblAddress70A add column FDID varchar(25);

-- Controls of the Commission and Adjust Fees sections that need rights of their own.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'txtSchedule', 'txtFlat', 'txtMinEquity', 'txtMinOption', 'txtDiscount', 'txtFdid',
    'txtFundingAccount', 'Frame4', 'txtAdjDate', 'txtAdjAmount', 'txtAdjTotal', 'lblReason',
    'txtAdjReason', 'frmRebates', 'txtRebateCharge', 'cboChargeType', 'Label2', 'Label57',
    'Label58', 'cmdOpenRebates']);
