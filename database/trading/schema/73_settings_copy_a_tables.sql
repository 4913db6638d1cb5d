-- Traders' archived configuration: the Configuration rows kept for a trader
-- apart from his live keys, which the settings copy can hand to others.
create table tblConfigurationArchive (
    UserID     qb_id not null check (length(UserID) <= 8)
                   references tblUser (TraderID) on update cascade on delete cascade,
    UserKey    qb_id not null check (length(UserKey) between 1 and 50),
    UserValue  varchar(3000),
    ArchivedOn timestamp not null default localtimestamp(0),
    primary key (UserID, UserKey)
);
