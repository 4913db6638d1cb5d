-- The settings copy's archived configuration.

-- The target's archived rows become the source's.
--   0 done; 1 the source has no archive (nothing changed); -1 the source is
--   no trader; -2 the target is none. A source that is the target changes
--   nothing and gives 0.
create function UAD_CopyConfigFromArchive_V2(sUser varchar(15), dUser varchar(15),
                                             out return_value integer)
language plpgsql as $$
declare
    p record;
begin
    select * into p from qb_copy_pair(dUser, sUser);
    if p.failure <> 0 or p.dest = p.source then
        return_value := p.failure;
        return;
    end if;
    if not exists (select 1 from tblConfigurationArchive a where a.UserID = p.source) then
        return_value := 1;
        return;
    end if;
    delete from tblConfigurationArchive a where a.UserID = p.dest;
    insert into tblConfigurationArchive (UserID, UserKey, UserValue, ArchivedOn)
    select p.dest, a.UserKey, a.UserValue, a.ArchivedOn
      from tblConfigurationArchive a where a.UserID = p.source;
    return_value := 0;
end $$;
