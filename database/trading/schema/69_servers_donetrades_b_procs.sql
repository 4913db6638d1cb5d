-- Procedures of the account editor's Servers and Executing Brokers sections.

-- ---------------------------------------------------------------- servers

-- The trader's server keys (those beginning "SRV_"), one row per key.
create function UAD_GetUserServerConfig(TraderID varchar(8))
returns table ("userkey" varchar, "UserValue" varchar)
language sql stable as $$
    select c.UserKey::varchar, c.UserValue
      from Configuration c
     where c.UserID = btrim($1)::qb_id and qb_like(c.UserKey, 'SRV\_%')
     order by c.UserKey collate "C"
$$;

-- The firm-wide address of a server type: the CommonData row of the key
-- ("SRV_IP_" + type); no row when there is none.
create function UAD_GetCommonIPAddr(UserKey varchar(30))
returns table ("UserValue" varchar)
language sql stable as $$
    select c.UserValue from CommonData c where c.UserKey = btrim($1)::qb_id
$$;

-- ---------------------------------------------------------------- executing brokers

-- The trader's accounts at executing brokers, in the order they were added.
create function ua_GetDonetradeAcctInfo_v2(TraderId varchar(10))
returns table ("RowId" integer, "Traderid" varchar, "ExecutingBroker" varchar,
               "ClearingFirm" varchar, "Acronym" varchar, "DTCNumber" varchar,
               "Clearing_Acronym" varchar, "BrokerAccount" varchar, "TaxId" varchar,
               "BrokerContact" varchar, "BrokerPhone" varchar, "BrokerFax" varchar,
               "BrokerEmail" varchar, "BOClearingContact" varchar, "ContactPhone" varchar,
               "ContactFax" varchar, "ContactEmail" varchar, "Form150" varchar,
               "Form1toScheduleA" varchar, "Active" varchar)
language sql stable as $$
    select d.RowId, d.TraderId::varchar, d.ExecutingBroker, d.ClearingFirm, d.Acronym,
           d.DTCNumber, d.Clearing_Acronym, d.BrokerAccount, d.TaxId, d.BrokerContact,
           d.BrokerPhone, d.BrokerFax, d.BrokerEmail, d.BOClearingContact, d.ContactPhone,
           d.ContactFax, d.ContactEmail, d.Form150, d.Form1toScheduleA, d.Active
      from tblDoneTradeAcctInfo d
     where d.TraderId = btrim($1)::qb_id
     order by d.RowId
$$;

-- Adds (RowId 0), changes or deletes (Delete 'Y') one account of a trader.
-- A change or delete acts only on a row of that trader and fails when there
-- is none.
create function UA_MntDoneTradeAcctInfo_v2(
    TraderId varchar(8), ExecutingBroker varchar(50), ClearingFirm varchar(50),
    Acronym varchar(5), DTCNumber varchar(5), ClearingAcronym varchar(5),
    BrokerAccount varchar(10), TaxId varchar(10), BrokerContact varchar(50),
    BrokerPhone varchar(15), BrokerFax varchar(15), BrokerEmail varchar(50),
    BOClearingContact varchar(50), ContactPhone varchar(15), ContactFax varchar(15),
    ContactEmail varchar(50), Form150 varchar(15), Form1toScheduleA varchar(15),
    Active varchar(1), RowId integer, "Delete" varchar(1) default null,
    out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    found_rows integer;
begin
    if btrim(coalesce(TraderId, ''), ' ') = '' then
        raise exception 'UA_MntDoneTradeAcctInfo_v2: a trader id is needed';
    end if;
    if upper(coalesce("Delete", '')) = 'Y' then
        delete from tblDoneTradeAcctInfo d
         where d.RowId = RowId and d.TraderId = TraderId::qb_id;
        get diagnostics found_rows = row_count;
        if found_rows = 0 then
            raise exception 'UA_MntDoneTradeAcctInfo_v2: no account % for trader %', RowId, TraderId;
        end if;
    elsif coalesce(RowId, 0) = 0 then
        insert into tblDoneTradeAcctInfo (TraderId, ExecutingBroker, ClearingFirm, Acronym,
            DTCNumber, Clearing_Acronym, BrokerAccount, TaxId, BrokerContact, BrokerPhone,
            BrokerFax, BrokerEmail, BOClearingContact, ContactPhone, ContactFax, ContactEmail,
            Form150, Form1toScheduleA, Active)
        values (TraderId, coalesce(ExecutingBroker, ''), coalesce(ClearingFirm, ''),
            coalesce(Acronym, ''), coalesce(DTCNumber, ''), coalesce(ClearingAcronym, ''),
            coalesce(BrokerAccount, ''), coalesce(TaxId, ''), coalesce(BrokerContact, ''),
            coalesce(BrokerPhone, ''), coalesce(BrokerFax, ''), coalesce(BrokerEmail, ''),
            coalesce(BOClearingContact, ''), coalesce(ContactPhone, ''),
            coalesce(ContactFax, ''), coalesce(ContactEmail, ''), coalesce(Form150, ''),
            coalesce(Form1toScheduleA, ''), coalesce(Active, 'N'));
    else
        update tblDoneTradeAcctInfo d
           set ExecutingBroker = coalesce(ExecutingBroker, ''),
               ClearingFirm = coalesce(ClearingFirm, ''),
               Acronym = coalesce(Acronym, ''),
               DTCNumber = coalesce(DTCNumber, ''),
               Clearing_Acronym = coalesce(ClearingAcronym, ''),
               BrokerAccount = coalesce(BrokerAccount, ''),
               TaxId = coalesce(TaxId, ''),
               BrokerContact = coalesce(BrokerContact, ''),
               BrokerPhone = coalesce(BrokerPhone, ''),
               BrokerFax = coalesce(BrokerFax, ''),
               BrokerEmail = coalesce(BrokerEmail, ''),
               BOClearingContact = coalesce(BOClearingContact, ''),
               ContactPhone = coalesce(ContactPhone, ''),
               ContactFax = coalesce(ContactFax, ''),
               ContactEmail = coalesce(ContactEmail, ''),
               Form150 = coalesce(Form150, ''),
               Form1toScheduleA = coalesce(Form1toScheduleA, ''),
               Active = coalesce(Active, 'N')
         where d.RowId = RowId and d.TraderId = TraderId::qb_id;
        get diagnostics found_rows = row_count;
        if found_rows = 0 then
            raise exception 'UA_MntDoneTradeAcctInfo_v2: no account % for trader %', RowId, TraderId;
        end if;
    end if;
    return_value := 0;
end $$;
