-- Demo settings categories of the front end and keys of them for ALICE and
-- BOB, so trader creation and the settings copy copy real settings.

insert into tblQBCategory (ID, CategoryDescription) values
    (1, 'Hotkeys'), (2, 'Layouts'), (3, 'Level 2 Settings'), (4, 'Alerts'),
    (5, 'Order Defaults'), (6, 'Charts');

insert into tblQBCategoryKey (CategoryID, KeyPattern) values
    (1, 'HK\_%'), (2, 'Layout%'), (3, 'L2\_%'), (4, 'Alert%'), (5, 'OrderDefault%'),
    (6, 'Chart\_%');

insert into Configuration (UserID, UserKey, UserValue) values
    ('ALICE', 'HK_F1', 'BUY 100 MKT'),
    ('ALICE', 'HK_F2', 'SELL 100 MKT'),
    ('ALICE', 'HK_F12', 'CANCEL ALL'),
    ('ALICE', 'LayoutMain', 'L2|Chart|Blotter'),
    ('ALICE', 'L2_Depth', '10'),
    ('ALICE', 'L2_Colors', 'classic'),
    ('ALICE', 'AlertSound', 'chime'),
    ('ALICE', 'OrderDefaultShares', '200'),
    ('ALICE', 'OrderDefaultTIF', 'DAY'),
    ('ALICE', 'Chart_Interval', '5m'),
    ('BOB', 'HK_F1', 'BUY 500 LMT'),
    ('BOB', 'LayoutMain', 'L2|Blotter'),
    ('BOB', 'L2_Depth', '5'),
    ('BOB', 'AlertSound', 'off'),
    ('BOB', 'AlertPriceMove', '2%'),
    ('BOB', 'OrderDefaultShares', '1000'),
    ('BOB', 'Chart_Interval', '1m'),
    ('BOB', 'Chart_Study', 'VWAP');
