-- Demo server addresses and executing-broker accounts. ALICE has a full set
-- of server keys; BOB only the port of Quote; CAROL a type outside the server
-- type table (Chart), an SSL flag other than "0"/"1", a VPNQuote key (never
-- shown) and the prefix-SSL-IP form. The common addresses are loopback
-- addresses: nothing is ever sent to them.

insert into Configuration (UserID, UserKey, UserValue) values
    ('ALICE', 'SRV_Ip_Quote', '127.0.0.11'),
    ('ALICE', 'SRV_Port_Quote', '11122'),
    ('ALICE', 'SRV_SSL_Quote', '0'),
    ('ALICE', 'SRV_Ip_Order', '127.0.0.12'),
    ('ALICE', 'SRV_Port_Order', '11141'),
    ('ALICE', 'SRV_SSL_Order', '0'),
    ('ALICE', 'SRV_Ip_News|SSL', '127.0.0.13'),
    ('ALICE', 'SRV_Port_News|SSL', '6010'),
    ('ALICE', 'SRV_SSL_News|SSL', '1'),
    ('BOB', 'SRV_Port_Quote', '11122'),
    ('CAROL', 'SRV_Ip_Chart', '127.0.0.21'),
    ('CAROL', 'SRV_Port_Chart', '11300'),
    ('CAROL', 'SRV_SSL_Chart', '0'),
    ('CAROL', 'SRV_Ip_Order|SSL', '127.0.0.22'),
    ('CAROL', 'SRV_Port_Order|SSL', '11141'),
    ('CAROL', 'SRV_SSL_Order|SSL', 'Y'),
    ('CAROL', 'SRV_SSL_IP_Scanner', '127.0.0.23'),
    ('CAROL', 'SRV_Ip_VPNQuote', '127.0.0.24');

insert into CommonData (UserKey, UserValue) values
    ('SRV_IP_Quote', '127.0.0.31'),
    ('SRV_IP_Order', '127.0.0.32'),
    ('SRV_IP_News', '127.0.0.33'),
    ('SRV_IP_Quote|SSL', '127.0.0.34'),
    ('SRV_IP_Order|SSL', '127.0.0.35'),
    ('SRV_IP_Scanner', '127.0.0.36');

insert into tblDoneTradeAcctInfo (TraderId, ExecutingBroker, ClearingFirm, Acronym, DTCNumber,
    Clearing_Acronym, BrokerAccount, TaxId, BrokerContact, BrokerPhone, BrokerFax, BrokerEmail,
    BOClearingContact, ContactPhone, ContactFax, ContactEmail, Form150, Form1toScheduleA,
    Active) values
    ('ALICE', 'Harbor Execution LLC', 'Brightwater Clearing', 'HBRX', '9341', 'BRWC', '7730001',
     '12-3456789', 'J. Reyes', '212-555-0401', '212-555-0402', 'jreyes@harbor.example.com',
     'Back Office Desk', '212-555-0410', '212-555-0411', 'bo@harbor.example.com', 'Completed',
     'Sent', 'Y'),
    ('ALICE', 'Lakeview Brokers', 'Brightwater Clearing', 'LKVW', '9342', 'LKVC', '55012',
     '98-7654321', 'M. Chen', '312-555-0501', '', 'mchen@lakeview.example.com', '', '', '',
     '', 'Sent', '', 'N'),
    ('BOB', 'Harbor Execution LLC', 'Vevir Ozur Clearing', 'BOBX', '9343', 'VOZC', '7730002',
     '23-4567890', 'J. Reyes', '212-555-0401', '', '', '', '', '', '', '', '', 'N');
