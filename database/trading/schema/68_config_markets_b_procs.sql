-- Procedures of the account editor's Configuration, Markets and RUXA sections.

insert into tblConfigKeys (UserKey, DefaultValue, AddedBy) values
    ('UserRightsInet', 1, 'SYSTEM'),
    ('UserRightsArca', 1, 'SYSTEM'),
    ('UserRightsOptions', 0, 'SYSTEM'),
    ('UserRightsOptionsLevel2', 0, 'SYSTEM'),
    ('UserRightsShortSaleManagement', 0, 'SYSTEM'),
    ('UserRightsFutures', 0, 'SYSTEM'),
    ('UserRightsLevel2', 1, 'SYSTEM'),
    ('UserRightsCharts', 1, 'SYSTEM');

insert into tblMarketPerm (MarketOrder, Market, Descr) values
    (1, 'ISLD', 'ISLD'),
    (2, 'ARCA', 'ARCA'),
    (3, 'NYSE', 'NYSE'),
    (4, 'AMEX', 'AMEX'),
    (5, 'NYSE OPEN BOOK', 'NYSE OPEN BOOK'),
    (6, 'OPTIONS', 'OPTIONS'),
    (7, 'FUTURES', 'CME Futures');

-- ---------------------------------------------------------------- key catalogue

create function usp_UAD_Get_ConfigKeys()
returns table ("userkey" varchar, "defaultValue" integer)
language sql stable as $$
    select k.UserKey::varchar, k.DefaultValue from tblConfigKeys k order by k.KeyOrder
$$;

-- Adds a key at the end of the catalogue; a key already listed stays as it is.
create function usp_UAD_UPDConfigKeys(UserKey varchar(50), AdminUser varchar(15),
                                      out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if btrim(coalesce(UserKey, ''), ' ') = '' then
        raise exception 'usp_UAD_UPDConfigKeys: a key is needed';
    end if;
    insert into tblConfigKeys (UserKey, AddedBy) values (UserKey, AdminUser)
    on conflict on constraint tblconfigkeys_userkey_key do nothing;
    return_value := 0;
end $$;

-- Removes a key from the catalogue; traders' stored values of it stay.
create function usp_UAD_DelConfigKeys(UserKey varchar(50), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    delete from tblConfigKeys k where k.UserKey = UserKey::qb_id;
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- Allow Remote

create function UAD_GetAllowRemote(TraderID varchar(8))
returns table ("AllowRemote" integer)
language sql stable as $$
    select a.AllowRemote from tblAllowRemote a where a.TraderID = btrim($1)::qb_id
$$;

create function UAD_UpdateAllowRemote(TraderID varchar(8), AllowRemote integer,
                                      out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    insert into tblAllowRemote as a (TraderID, AllowRemote) values (TraderID, AllowRemote)
    on conflict on constraint tblallowremote_pkey do update set AllowRemote = excluded.AllowRemote;
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- trader's keys

-- The trader's values of catalogue keys, each key spelled as the catalogue has it.
create function usp_UAD_Get_ConfigKeysByTrader(TraderID varchar(8))
returns table ("UserKey" varchar, "UserValue" varchar)
language sql stable as $$
    select k.UserKey::varchar, c.UserValue
      from Configuration c
      join tblConfigKeys k on k.UserKey = c.UserKey
     where c.UserID = btrim($1)::qb_id
     order by k.KeyOrder
$$;

-- One row per key of the comma-separated list, in list order; the value is
-- null when the trader has none.
create function UA_GetCustomKeys(UserID char(8), keylist varchar(4000))
returns table ("UserKey" varchar, "UserValue" varchar)
language sql stable as $$
    select btrim(l.key, ' ')::varchar, c.UserValue
      from unnest(string_to_array(coalesce($2, ''), ',')) with ordinality as l(key, n)
      left join Configuration c
             on c.UserID = btrim($1)::qb_id and c.UserKey = btrim(l.key, ' ')::qb_id
     where btrim(l.key, ' ') <> ''
     order by l.n
$$;

-- ---------------------------------------------------------------- markets

create function usp_MarketPermSelect()
returns table ("Descr" varchar, "Market" varchar)
language sql stable as $$
    select m.Descr, m.Market::varchar from tblMarketPerm m order by m.MarketOrder
$$;

create function UAD_GetMarketPerm(TraderID varchar(8))
returns table ("UserValue" varchar)
language sql stable as $$
    select c.UserValue from Configuration c
     where c.UserID = btrim($1)::qb_id and c.UserKey = 'MarketPerm'::qb_id
$$;

create function UA_SelMarketClass(TraderID varchar(8))
returns table ("Market" varchar)
language sql stable as $$
    select t.ClassType from tblTraderMarketClass t where t.TraderID = btrim($1)::qb_id
$$;

-- Sets a trader's class; the empty text removes it. 0 done, 1 unknown
-- trader, 2 unknown class.
create function UAD_InsertTraderMarketClass(TraderID varchar(8), ClassType varchar(16),
                                            out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    trader qb_id;
    class varchar(16);
begin
    select u.TraderID into trader from tblUser u where u.TraderID = btrim(TraderID)::qb_id;
    if trader is null then
        return_value := 1;
        return;
    end if;
    if btrim(coalesce(ClassType, ''), ' ') = '' then
        delete from tblTraderMarketClass t where t.TraderID = trader;
        return_value := 0;
        return;
    end if;
    select m.ClassType into class from tblMarketClass m
     where lower(m.ClassType) = lower(btrim(ClassType, ' '));
    if class is null then
        return_value := 2;
        return;
    end if;
    insert into tblTraderMarketClass as t (TraderID, ClassType) values (trader, class)
    on conflict on constraint tbltradermarketclass_pkey do update set ClassType = excluded.ClassType;
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- RUXA

create function UA_GetRUXAUserConfig(BrokerId varchar(8), out return_value integer,
                                     out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select r.Executor as "Executor", r.QuoteServer as "QuoteServer",
               r.MaxShares as "MaxShares", r.ExempShorts as "ExempShorts",
               r.BuyingPowerOverride as "BuyingPowerOverride"
          from tblRUXAUserConfig r
         where r.BrokerId = btrim(BrokerId)::qb_id;
    return_value := 0;
end $$;

-- Creates or replaces a broker id's settings; a null UserRightsRUXA keeps the
-- stored rights.
create function UA_CreateModifyRUXAUser(BrokerId varchar(8), Executor varchar(25),
                                        QuoteServer varchar(25), MaxShares varchar(10),
                                        ExemptShortSale varchar(1), BPOverride varchar(1),
                                        UserRightsRUXA integer default null,
                                        out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    insert into tblRUXAUserConfig as r (BrokerId, Executor, QuoteServer, MaxShares, ExempShorts,
                                        BuyingPowerOverride, UserRightsRUXA)
    values (btrim(BrokerId), Executor, QuoteServer, MaxShares, ExemptShortSale, BPOverride,
            UserRightsRUXA)
    on conflict on constraint tblruxauserconfig_pkey do update
        set Executor = excluded.Executor, QuoteServer = excluded.QuoteServer,
            MaxShares = excluded.MaxShares, ExempShorts = excluded.ExempShorts,
            BuyingPowerOverride = excluded.BuyingPowerOverride,
            UserRightsRUXA = coalesce(excluded.UserRightsRUXA, r.UserRightsRUXA);
    return_value := 0;
end $$;
