-- Logging traders off for one front end. A front-end code stands for the
-- sessions whose version begins with its prefix.

create table tblFrontEndCode (
    Code   smallint not null primary key,
    Prefix varchar(10) not null
);
insert into tblFrontEndCode (Code, Prefix) values (1, 'QB'), (4, 'W'), (5, 'M'), (7, 'BO');

-- The ids of a list "A,B" (blanks around an id ignored, empty ones skipped).
create function qb_trader_list(TraderList text) returns setof qb_id
language sql immutable as $$
    select btrim(t)::qb_id from unnest(string_to_array(coalesce(TraderList, ''), ',')) t
     where btrim(t) <> '';
$$;

-- Ends the listed traders' sessions of that front end.
create function CS_UpdateLogon_v5(TraderList text, FrontEnd integer) returns void
language sql as $$
    update tblFrontEndSessions f set LoggedOut = f.LoggedIn
     where f.LoggedIn > f.LoggedOut
       and f.TraderID in (select qb_trader_list(TraderList))
       and exists (select 1 from tblFrontEndCode c
                    where c.Code = FrontEnd and f.TovrentaVersion like c.Prefix || '%');
$$;

-- Marks the listed traders logged off once no session of theirs is left.
create function UA_LogOffMultiAccount(TraderList text, FrontEnd integer) returns void
language sql as $$
    update tblUser u set LoggedIn = 0
     where u.TraderID in (select qb_trader_list(TraderList))
       and not exists (select 1 from tblFrontEndSessions f
                        where f.TraderID = u.TraderID and f.LoggedIn > f.LoggedOut);
$$;
