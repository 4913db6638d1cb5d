-- The server hosts assigned to the traders (EXL and EXR name executors). The
-- sessions schema makes the same table when it is loaded; this file only makes
-- it where that one is not (yet) part of the catalogue.
create table if not exists tblUserServers (
    TraderID   qb_id not null check (length(TraderID) <= 20)
                   references tblUser (TraderID) on update cascade on delete cascade,
    ServerCode varchar(3) not null,
    Host       varchar(64) not null,
    primary key (TraderID, ServerCode)
);
create index if not exists tblUserServers_Host on tblUserServers (ServerCode, Host);
