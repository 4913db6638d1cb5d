-- The account editor's Servers and Executing Brokers sections: the trader's
-- server addresses are Configuration keys (SRV_Ip_K, SRV_Port_K, SRV_SSL_K),
-- the firm-wide addresses CommonData keys (SRV_IP_K); a trader's accounts at
-- executing brokers are rows of tblDoneTradeAcctInfo.

-- The rest of an executing-broker account (the table and its broker and
-- Active columns come with trade entry), each as wide as the maintenance
-- procedure's parameter; the acronym is kept to 4.
alter table tblDoneTradeAcctInfo
    add column ClearingFirm      varchar(50) not null default '',
    add column Acronym           varchar(4)  not null default '',
    add column DTCNumber         varchar(5)  not null default '',
    add column Clearing_Acronym  varchar(5)  not null default '',
    add column BrokerAccount     varchar(10) not null default '',
    add column TaxId             varchar(10) not null default '',
    add column BrokerContact     varchar(50) not null default '',
    add column BrokerPhone       varchar(15) not null default '',
    add column BrokerFax         varchar(15) not null default '',
    add column BrokerEmail       varchar(50) not null default '',
    add column BOClearingContact varchar(50) not null default '',
    add column ContactPhone      varchar(15) not null default '',
    add column ContactFax        varchar(15) not null default '',
    add column ContactEmail      varchar(50) not null default '',
    add column Form150           varchar(15) not null default '',
    add column Form1toScheduleA  varchar(15) not null default '';

-- Controls of the two sections that need rights of their own.
select ua2_define_privilege('Trader Accounts', 'frmUserMgmt', array[
    'Label28', 'lblSaveChanges', 'cmdMappingTable']);
