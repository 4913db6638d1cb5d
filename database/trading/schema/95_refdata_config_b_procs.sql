-- Procedures of the common data, contacts, IPO, order routing and gateway windows.

-- ---------------------------------------------------------------- CommonData

-- Every pair, by key. A value never set reads as an empty text.
create function UA_GetGlobalConfiguration()
returns table (UserKey varchar, UserValue varchar)
language sql stable as $$
    select c.UserKey::varchar, coalesce(c.UserValue, '')
      from CommonData c
     order by c.UserKey, c.UserKey collate "C"
$$;

-- Adds the key, or gives it the new value when it is there (letter case and
-- blanks around the key do not count). 0 done; 1 an empty key.
create function UA_UpdateGlobalConfiguration(Key varchar(30), Value varchar(250),
                                             out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if coalesce(btrim(Key), '') = '' then
        return_value := 1;
        return;
    end if;
    insert into CommonData as c (UserKey, UserValue) values (btrim(Key), Value)
        on conflict (UserKey) do update set UserValue = excluded.UserValue;
    return_value := 0;
end $$;

-- Removes the pair of the key (the value is not compared). 0 done, also when
-- the key was not there; 1 an empty key.
create function UA_DeleteGlobalConfiguration(Key varchar(50), Value varchar(250),
                                             out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if coalesce(btrim(Key), '') = '' then
        return_value := 1;
        return;
    end if;
    delete from CommonData c where c.UserKey = btrim(Key)::qb_id;
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- contacts

-- The key the web passwords are encrypted with: the database setting
-- qb.contacts_key. Without it nothing is encrypted or decrypted.
create function qb_contacts_key() returns text
language plpgsql stable as $$
declare
    k text := current_setting('qb.contacts_key', true);
begin
    if k is null or length(k) < 16 then
        raise exception 'The contacts key is not set: give this database the setting qb.contacts_key (16 characters or more)'
            using errcode = '55000';
    end if;
    return k;
end $$;

-- The password's width (25) is checked here: its column holds the encrypted form.
create function qb_contacts_encrypt(p_clear text) returns bytea
language plpgsql volatile as $$
begin
    if p_clear is null then
        return null;
    end if;
    if length(p_clear) > 25 then
        raise exception 'value too long for type character varying(25)' using errcode = '22001';
    end if;
    return pgp_sym_encrypt(p_clear, qb_contacts_key());
end $$;

create function usp_UAD_GetContacts()
returns table (Contact varchar)
language sql stable as $$
    select c.Contact::varchar from tblContacts c order by c.Contact, c.Contact collate "C"
$$;

-- One contact with its web password decrypted (for the masked box only).
create type qb_contact_detail as (
    Contact varchar, Representative varchar, ContactNumber varchar, TradeDeskNumber varchar,
    ListedDeptNumber varchar, LineIDs varchar, ErroneousFax varchar, Website varchar,
    WebUserID varchar, WebPassword varchar);

create function usp_UAD_GetContactDetail(Contact varchar(15))
returns setof qb_contact_detail
language sql stable as $$
    select c.Contact::varchar, c.Representative, c.ContactNumber, c.TradeDeskNumber,
           c.ListedDeptNumber, c.LineIDs, c.ErroneousFax, c.Website, c.WebUserID,
           case when c.WebPassword is null then null
                else pgp_sym_decrypt(c.WebPassword, qb_contacts_key())::varchar end
      from tblContacts c
     where c.Contact = $1::qb_id
$$;

create function usp_UAD_DeleteContact(Contact varchar(15), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    delete from tblContacts c where c.Contact = usp_UAD_DeleteContact.Contact::qb_id;
    return_value := 0;
end $$;

-- Writes an existing contact; an unknown id is an error.
create function USP_UpdateContacts(Contact varchar(20), Rep varchar(25), ContactNum varchar(25),
                                   TdeskNum varchar(25), ListNum varchar(25), LineID varchar(25),
                                   ErrFax varchar(25), Web varchar(25), "User" varchar(25),
                                   Pass varchar(25), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    update tblContacts c
       set Representative = Rep, ContactNumber = ContactNum, TradeDeskNumber = TdeskNum,
           ListedDeptNumber = ListNum, LineIDs = LineID, ErroneousFax = ErrFax, Website = Web,
           WebUserID = "User", WebPassword = qb_contacts_encrypt(Pass)
     where c.Contact = USP_UpdateContacts.Contact::qb_id;
    if not found then
        raise exception 'Contact % does not exist', coalesce(Contact, '(null)') using errcode = 'P0002';
    end if;
    return_value := 0;
end $$;

-- Adds a contact; an id that exists is an error.
create function USP_InsertNewContact(Contact varchar(20), Rep varchar(25), ContactNum varchar(25),
                                     TdeskNum varchar(25), ListNum varchar(25), LineID varchar(25),
                                     ErrFax varchar(25), Website varchar(25), WebID varchar(25),
                                     WebPwd varchar(25), out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if exists (select 1 from tblContacts c where c.Contact = USP_InsertNewContact.Contact::qb_id) then
        raise exception 'Contact % already exists', Contact using errcode = '23505';
    end if;
    insert into tblContacts (Contact, Representative, ContactNumber, TradeDeskNumber, ListedDeptNumber,
                             LineIDs, ErroneousFax, Website, WebUserID, WebPassword)
    values (Contact, Rep, ContactNum, TdeskNum, ListNum, LineID, ErrFax, Website, WebID,
            qb_contacts_encrypt(WebPwd));
    return_value := 0;
end $$;

-- ---------------------------------------------------------------- IPO list

create function UAD_GetIPOList()
returns table (IPOSymbol varchar, IPODate timestamp)
language sql stable as $$
    select i.IPOSymbol::varchar, i.IPODate from tblIPO i
     order by i.IPODate, i.IPOSymbol, i.IPOSymbol collate "C"
$$;

-- 0 added; 1 refused: the symbol is listed already (in any letter case) or empty.
create function UAD_InsertIPOStock_V2(Stock varchar(35), IPODate timestamp, out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if coalesce(btrim(Stock), '') = '' or IPODate is null then
        return_value := 1;
        return;
    end if;
    insert into tblIPO (IPOSymbol, IPODate) values (btrim(Stock), date_trunc('day', IPODate))
        on conflict (IPOSymbol) do nothing;
    return_value := case when found then 0 else 1 end;
end $$;

-- ---------------------------------------------------------------- order routing

-- One route text per rule, in rule order: "MKT:<ecn>[*EX:Q];Market:<m>*Contra:<c>".
create function UAD_GetOrderRoutes()
returns table (OrderRoutes varchar)
language sql stable as $$
    select ('MKT:' || r.FromECN || case when r.Exchange = 'Q' then '*EX:Q' else '' end
            || ';Market:' || r.Market || '*Contra:' || r.Contra)::varchar
      from tblOrderRoutingRule r
     order by r.RuleNumber
$$;

create function UAD_GetECNs()
returns table (ECN varchar)
language sql stable as $$
    select e.ECN::varchar from tblECN e order by e.ECN, e.ECN collate "C"
$$;

create function UAD_GetOrderRoutingDestinations()
returns table (Market varchar, Contra varchar)
language sql stable as $$
    select d.Market, d.Contra from tblOrderRoutingDestination d order by d.Market, d.Contra
$$;

create function UAD_DeleteOrderRoutingRules() returns void
language sql as $$
    delete from tblOrderRoutingRule
$$;

-- Stores one rule; Exchange 'Q' limits it to Nasdaq, null (left out) means every exchange.
create function UAD_AddOrderRoutingRule(RuleNumber integer, FromECN varchar(10), Market varchar(10),
                                        Contra varchar(20), Exchange varchar(1) default null)
returns void
language plpgsql as $$
#variable_conflict use_variable
begin
    if concat(FromECN, Market, Contra) ~ '[;*]' then
        raise exception 'A routing rule cannot hold ";" or "*"' using errcode = '22023';
    end if;
    insert into tblOrderRoutingRule (RuleNumber, FromECN, Market, Contra, Exchange)
    values (RuleNumber, coalesce(FromECN, ''), coalesce(Market, ''), coalesce(Contra, ''),
            nullif(Exchange, ''));
end $$;

-- ---------------------------------------------------------------- gateways

create function UA_Gateway_GetListOfGateways()
returns table (MasterId varchar)
language sql stable as $$
    select g.MasterId::varchar from tblGateway g order by g.MasterId, g.MasterId collate "C"
$$;

create function UA_Gateway_GetListOfValidServers()
returns table (Name varchar, IP varchar, port integer, ServerId integer)
language sql stable as $$
    select s.Name, s.IP, s.Port, s.ServerId from tblGatewayServer s where s.Valid order by s.ServerId
$$;

create function UA_Gateway_GetListOfTradersAssigned(MasterId varchar(15))
returns table (TraderId varchar)
language sql stable as $$
    select m.TraderId::varchar from tblGatewayTraderMap m
     where m.MasterId = $1::qb_id order by m.TraderId, m.TraderId collate "C"
$$;

create function UA_Gateway_GetListOfServersAssigned(MasterId varchar(15))
returns table (ServerId integer)
language sql stable as $$
    select m.ServerId from tblGatewayServerMap m where m.MasterId = $1::qb_id order by m.ServerId
$$;

-- A change set "I|a|b|@D|c|": the ids to add and to remove (either part may
-- be missing, "@" is always there). Anything else is an error.
create function qb_gateway_changes(p_message text, out inserts text[], out deletes text[])
language plpgsql immutable as $$
declare
    parts text[];
begin
    if p_message is null or p_message !~ '^(I\|([^|@]+\|)+)?@(D\|([^|@]+\|)+)?$' then
        raise exception 'Malformed change set: %', left(coalesce(p_message, '(null)'), 100)
            using errcode = '22023';
    end if;
    parts := string_to_array(p_message, '@');
    inserts := case when parts[1] = '' then '{}'::text[]
                    else string_to_array(rtrim(substr(parts[1], 3), '|'), '|') end;
    deletes := case when parts[2] = '' then '{}'::text[]
                    else string_to_array(rtrim(substr(parts[2], 3), '|'), '|') end;
end $$;

create function qb_gateway_require(p_master text) returns qb_id
language plpgsql stable as $$
declare
    id qb_id;
begin
    select g.MasterId into id from tblGateway g where g.MasterId = p_master::qb_id;
    if id is null then
        raise exception 'Gateway % does not exist', coalesce(p_master, '(null)') using errcode = 'P0002';
    end if;
    return id;
end $$;

-- Adds and removes servers of a gateway; adding one it has, or removing one
-- it has not, is skipped.
create function UA_Gateway_AssignServers(masterid varchar(15), servermsg varchar(8000)) returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    gateway qb_id := qb_gateway_require(masterid);
    changes record;
begin
    changes := qb_gateway_changes(servermsg);
    insert into tblGatewayServerMap (MasterId, ServerId)
        select gateway, btrim(s)::integer from unnest(changes.inserts) s
        on conflict do nothing;
    delete from tblGatewayServerMap m
     where m.MasterId = gateway
       and m.ServerId in (select btrim(s)::integer from unnest(changes.deletes) s);
end $$;

-- The same for traders.
create function UA_Gateway_AssignTraders(masterid varchar(15), tradermsg varchar(8000)) returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    gateway qb_id := qb_gateway_require(masterid);
    changes record;
begin
    changes := qb_gateway_changes(tradermsg);
    insert into tblGatewayTraderMap (MasterId, TraderId)
        select gateway, t::qb_id from unnest(changes.inserts) t
        on conflict do nothing;
    delete from tblGatewayTraderMap m
     where m.MasterId = gateway
       and m.TraderId in (select t::qb_id from unnest(changes.deletes) t);
end $$;

-- A new gateway; its password is kept only as a salted hash, as the
-- administrators' are, written with the owner's rights. A name that exists,
-- or a password refused as a trader's is (ua_trader_password_refusal), is
-- an error.
create function UA_Gateway_CreateNewGateway(MasterId varchar(15), Password varchar(32)) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
#variable_conflict use_variable
begin
    if coalesce(btrim(MasterId), '') = '' or coalesce(Password, '') = '' then
        raise exception 'A gateway needs a name and a password' using errcode = '22023';
    end if;
    if ua_trader_password_refusal(Password) <> 0 then
        raise exception 'The gateway password does not meet the password rules' using errcode = '22023';
    end if;
    if exists (select 1 from tblGateway g where g.MasterId = btrim(MasterId)::qb_id) then
        raise exception 'Gateway % already exists', btrim(MasterId) using errcode = '23505';
    end if;
    insert into tblGateway (MasterId, PassHash) values (btrim(MasterId), ua_hash_password(Password));
end $$;
