-- Archived configuration of two demo traders, for the settings copy.
insert into tblConfigurationArchive (UserID, UserKey, UserValue, ArchivedOn) values
    ('ALICE', 'HK_F1', 'BUY 200 LMT', '2026-06-30 17:00:00'),
    ('ALICE', 'LayoutMain', 'L2|Chart', '2026-06-30 17:00:00'),
    ('ALICE', 'L2_Depth', '20', '2026-06-30 17:00:00'),
    ('BOB', 'HK_F9', 'CANCEL LAST', '2026-09-30 17:00:00'),
    ('BOB', 'AlertSound', 'bell', '2026-09-30 17:00:00');

-- The categories under the names the single-id wizard copies, with keys of
-- them for ALICE and BOB.
insert into tblQBCategory (ID, CategoryDescription) values
    (7, 'Trading'), (8, 'Layout'), (9, 'Keyboard Mapping'), (10, 'Keyboard Mapping and Config');

insert into tblQBCategoryKey (CategoryID, KeyPattern) values
    (7, 'Trading%'), (8, 'Window%'), (9, 'KeyMap\_%'), (10, 'KeyCfg%');

insert into Configuration (UserID, UserKey, UserValue) values
    ('ALICE', 'TradingRoute', 'SMART'),
    ('ALICE', 'TradingConfirm', 'on'),
    ('ALICE', 'WindowMain', '1280x800'),
    ('ALICE', 'KeyMap_F5', 'REFRESH'),
    ('ALICE', 'KeyCfgProfile', 'fast'),
    ('BOB', 'TradingRoute', 'ARCA'),
    ('BOB', 'WindowMain', '1920x1080'),
    ('BOB', 'WindowTicker', 'top'),
    ('BOB', 'KeyMap_F5', 'FLATTEN'),
    ('BOB', 'KeyCfgProfile', 'safe');
