-- Sessions and servers: whether a trader is logged on, the server hosts the
-- traders are assigned to, and the quote-server port of a front end's session.

-- 1 while the trader is logged on (the servers write it), 0 once logged off.
alter table tblUser add column LoggedIn smallint not null default 0;

alter table tblFrontEndSessions add column QSPort integer;

-- The server hosts assigned to the traders: EXL and EXR name executors, QSL and
-- QSR quote servers, CHL chart servers, FYL FYI servers.
create table tblUserServers (
    TraderID   qb_id not null check (length(TraderID) <= 20)
                   references tblUser (TraderID) on update cascade on delete cascade,
    ServerCode varchar(3) not null,
    Host       varchar(64) not null,
    primary key (TraderID, ServerCode)
);
create index tblUserServers_Host on tblUserServers (ServerCode, Host);

-- A trader's latest front-end session: when it logged in and the quote server
-- and executor it uses. Read by the messages to the traders of one host.
create view tbluserinfo as
select distinct on (f.TraderID)
       f.TraderID as TraderId, f.LastActionTime as LoginTime,
       f.QuoteServer as CurrentQS, f.Executor as CurrentEX
  from tblFrontEndSessions f
 order by f.TraderID, f.LastActionTime desc nulls last, f.SessionID desc;
