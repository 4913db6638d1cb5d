-- The web site's e-mail of a few demo traders.
insert into tblOfficeContact (TraderID, PrimaryEmail) values
    ('ALICE', 'alice.smith@example.com'),
    ('BOB', 'bob.smith@example.com');
