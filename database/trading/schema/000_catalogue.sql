-- The trading database (catalog Marrowvale); the replicated copy has the same schema.

-- The upload catalogue, reached from the current connection as upload.dbo.NAME.
create schema upload;

-- Global configuration rows (ConfigServers, ChartingDatabases, UA_LockedVersion, ...).
create table CommonData (
    UserKey qb_id not null primary key check (length(UserKey) <= 30),
    UserValue varchar(250)
);
