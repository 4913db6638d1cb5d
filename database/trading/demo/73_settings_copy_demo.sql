-- Archived configuration of two demo traders, for the settings copy.
insert into tblConfigurationArchive (UserID, UserKey, UserValue, ArchivedOn) values
    ('ALICE', 'HK_F1', 'BUY 200 LMT', '2026-06-30 17:00:00'),
    ('ALICE', 'LayoutMain', 'L2|Chart', '2026-06-30 17:00:00'),
    ('ALICE', 'L2_Depth', '20', '2026-06-30 17:00:00'),
    ('BOB', 'HK_F9', 'CANCEL LAST', '2026-09-30 17:00:00'),
    ('BOB', 'AlertSound', 'bell', '2026-09-30 17:00:00');
