-- Procedures of the account editor's Links section.

-- Every link the trader takes part in, as source or as account, oldest first.
create function usp_MultiAccountRead_v2(traderid varchar(8), out return_value integer, out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select m.linkId as "linkId", m.SourceTraderId::varchar as "SourceTraderId",
               m.TraderId::varchar as "TraderId", m.Description as "Description"
          from tblMultiAccount m
         where m.SourceTraderId = btrim(traderid)::qb_id or m.TraderId = btrim(traderid)::qb_id
         order by m.linkId;
    return_value := 0;
end $$;

-- Links two traders, or gives an existing link a new description.
--   0 linked or description changed; -10 unknown source; -11 unknown account
--   (or the source itself); -12 the link exists with this description already;
--   -1 the write failed (the reason follows as a warning).
create function usp_MultiAccountCreate_V2(sourcetraderid varchar(8), traderid varchar(8), description varchar(50),
                                          out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    source_id qb_id;
    account_id qb_id;
    descr varchar := coalesce(btrim(description), '');
    existing tblMultiAccount;
begin
    select u.TraderID into source_id from tblUser u where u.TraderID = btrim(sourcetraderid)::qb_id;
    if source_id is null then
        return_value := -10;
        return;
    end if;
    select u.TraderID into account_id from tblUser u where u.TraderID = btrim(traderid)::qb_id;
    if account_id is null or account_id = source_id then
        return_value := -11;
        return;
    end if;
    begin
        select m.* into existing from tblMultiAccount m
         where (m.SourceTraderId = source_id and m.TraderId = account_id)
            or (m.SourceTraderId = account_id and m.TraderId = source_id)
         for update;
        if existing.linkId is not null then
            if existing.Description = descr then
                return_value := -12;
                return;
            end if;
            update tblMultiAccount m set Description = descr where m.linkId = existing.linkId;
        else
            insert into tblMultiAccount (SourceTraderId, TraderId, Description)
            values (source_id, account_id, descr);
        end if;
        return_value := 0;
    exception
        when unique_violation then
            return_value := -12; -- the same pair written by someone else meanwhile
        when others then
            raise warning 'usp_MultiAccountCreate_V2: %', sqlerrm;
            return_value := -1;
    end;
end $$;

--   0 deleted; -1 no such link.
create function usp_MultiAccountDelete(LinkId integer, out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    delete from tblMultiAccount m where m.linkId = LinkId;
    return_value := case when found then 0 else -1 end;
end $$;
