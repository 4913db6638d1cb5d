-- The Charting databases each action has been applied to. An action is
-- approved once every listed Charting database has it; until then it stays
-- pending, and a later approval applies it only where it is still missing.
create table tblCorporateActionApplied (
    ID               integer not null references tblCorporateActions (ID) on delete cascade,
    ChartingDatabase qb_id not null check (length(ChartingDatabase) <= 300),
    AppliedBy        varchar(50),
    AppliedAt        timestamp not null default localtimestamp(0),
    primary key (ID, ChartingDatabase)
);

-- The Charting databases (as the host list names them) that have the action.
create function UAD_CorporateActionAppliedTo(ID integer)
returns table (ChartingDatabase varchar)
language sql stable as $$
    select trim(a.ChartingDatabase)::varchar
      from tblCorporateActionApplied a
     where a.ID = $1
     order by a.AppliedAt, a.ChartingDatabase collate "C"
$$;

-- Records that one Charting database has the action; recording it again
-- changes nothing.
create function UAD_SetCorporateActionAppliedTo(ID integer, ChartingDatabase varchar(300),
                                                "User" varchar(50))
returns void
language sql as $$
    insert into tblCorporateActionApplied (ID, ChartingDatabase, AppliedBy)
    values ($1, btrim($2), $3)
    on conflict do nothing
$$;
