-- Procedures of the account editor's Account section: its load, its save, the
-- firms' buying-power checks, the formula and the per-trader keys.

-- The trader's account record as the Account section shows it; no row for an
-- unknown trader. Equity and requirement come from the back office's balances;
-- the e-mail is the trading database's copy of the trader's contact, which
-- the account save writes with the web database's. AccountCode is the
-- office's code, which a save compares before it moves the trader.
create function UAD_GetTraderInfo_v8(TraderID qb_id)
returns table ("Name" varchar, "OptApprLevel" varchar, "Email" varchar, "OfficeName" varchar,
               "Firm" varchar, "QBTOptionsLevel" integer, "BeginningBalance" numeric,
               "AccountType" varchar, "NYSE_VAN" varchar, "equity" numeric,
               "ShortRequestRateLimit" integer, "requirement" numeric, "Notes" varchar,
               "DefaultShares" integer, "MaxContracts" integer,
               "SecondaryMaxShareQuantity" integer, "SecondaryMaxFloatingBP" integer,
               "Ordercapacity" varchar, "AccountCode" varchar)
language sql stable as $$
    select u.Name, u.OptApprLevel, c.PrimaryEmail, o.Name, rtrim(u.Firm)::varchar,
           u.QBTOptionsLevel, u.BeginningBalance, a.AccountType, u.NYSE_VAN, b.Equity,
           u.ShortRequestRateLimit, b.Requirement, u.Notes, u.DefaultShares, u.MaxContracts,
           u.SecondaryMaxShareQuantity, u.SecondaryMaxFloatingBP, u.OrderCapacity,
           rtrim(u.AccountCode)::varchar
      from tblUser u
      left join tblOffices o on o.AccountCode = u.AccountCode
      left join tblTraderContact c on c.TraderID = u.TraderID
      left join tblAccountBalances b on b.TraderID = u.TraderID
      left join tblAddress70A a on a.TraderID = u.TraderID
     where u.TraderID = $1
$$;

-- The account save writes only what the administrator changed, and never
-- over a change someone else made since the window loaded the trader (see
-- README, "Saves that check what they loaded"). A writer that checks takes
-- the trader's row lock first, so the checks and writes of one save hold
-- until its commit.
create function qb_lock_trader(TraderID text)
returns boolean
language plpgsql as $$
begin
    perform 1 from tblUser u where u.TraderID = $1::qb_id for no key update;
    return found;
end $$;

-- The field's name when the save changes it and its stored value is no
-- longer the loaded one (differs), else null.
create function qb_stale_field(Changed text[], Field text, Differs boolean)
returns text
language sql immutable as $$
    select case when $2 = any($1) and $3 then $2 end
$$;

-- Whether a save writes the field: every field when Changed is null, else
-- the fields it names that are not among the stale ones.
create function qb_writes_field(Changed text[], Stale text[], Field text)
returns boolean
language sql immutable as $$
    select $1 is null or ($3 = any($1) and not $3 = any(coalesce($2, '{}')))
$$;

-- When the trader last logged in; no row when never.
create function UAD_GetLastLoginTime(TraderID qb_id)
returns table ("LastLoginTime" timestamp)
language sql stable as $$
    select l.LastLoginTime from tblLastLogin l where l.TraderID = $1
$$;

-- The front ends the trader may use ("QB|W|M"); no row when none were set.
create function UA_GetAllowedPlatforms(traderid varchar(6), out return_value integer,
                                       out rs1 refcursor)
language plpgsql as $$
begin
    open rs1 for
        select p.AllowedPlatform as "AllowedPlatform"
          from tblAllowedPlatform p
         where p.TraderID = UA_GetAllowedPlatforms.traderid::qb_id;
    return_value := 0;
end $$;

-- Sets the trader's front ends. 0 done, 1 unknown trader, 2 a code other than
-- QB, W and M (empty pieces are allowed: "|W"), 3 CheckLoaded and the stored
-- list is no longer LoadedAllowedPlatform (null: no row): nothing written.
create function UA_SetAllowedPlatforms(Trader varchar(15), AllowedPlatform varchar(50),
                                       CheckLoaded boolean default false,
                                       LoadedAllowedPlatform varchar(50) default null,
                                       out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    code text;
    stored varchar(50);
begin
    if not qb_lock_trader(Trader) then
        return_value := 1;
        return;
    end if;
    foreach code in array string_to_array(coalesce(AllowedPlatform, ''), '|') loop
        if code not in ('', 'QB', 'W', 'M') then
            return_value := 2;
            return;
        end if;
    end loop;
    stored := (select p.AllowedPlatform from tblAllowedPlatform p where p.TraderID = Trader::qb_id);
    if coalesce(CheckLoaded, false) and stored is distinct from LoadedAllowedPlatform
       and stored is distinct from coalesce(AllowedPlatform, '') then
        return_value := 3;
        return;
    end if;
    insert into tblAllowedPlatform as p (TraderID, AllowedPlatform)
    values (Trader, coalesce(AllowedPlatform, ''))
    on conflict (TraderID) do update set AllowedPlatform = excluded.AllowedPlatform;
    return_value := 0;
end $$;

-- Sets the account type of the trader's name-and-address record. Account
-- null keeps the stored account. 0 done, 1 unknown trader, 2 unknown type
-- (an empty type clears it), 3 CheckLoaded and the stored type is no longer
-- LoadedAccountType (null: none): nothing written.
create function usp_UpdateAcctTypeinAddress70A_V2(Trader varchar(15), Account varchar(20),
                                                  AccountType varchar(3),
                                                  CheckLoaded boolean default false,
                                                  LoadedAccountType varchar(3) default null,
                                                  out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    kind varchar(3) := nullif(btrim(coalesce(AccountType, ''), ' '), '');
    stored varchar(3);
begin
    if not qb_lock_trader(Trader) then
        return_value := 1;
        return;
    end if;
    if kind is not null and lower(kind) not in ('ira', 'csh', 'mgn', 'day', 'irm') then
        return_value := 2;
        return;
    end if;
    stored := (select a.AccountType from tblAddress70A a where a.TraderID = Trader::qb_id);
    if coalesce(CheckLoaded, false) and stored is distinct from LoadedAccountType
       and stored is distinct from kind then
        return_value := 3;
        return;
    end if;
    insert into tblAddress70A as a (TraderID, Account, AccountType)
    values (Trader, Account, kind)
    on conflict (TraderID) do update
        set AccountType = excluded.AccountType,
            Account = coalesce(excluded.Account, a.Account);
    return_value := 0;
end $$;

-- Writes the trader's account record. AccountCode and BrSeq null keep the
-- trader's office; an empty firm clears it. 0 done, 1 unknown trader,
-- 2 unknown office (or its branch sequence does not match), 3 unknown firm.
-- Changed names the parameters to write ("Name|OrderCapacity"; AccountCode
-- stands for the office with its BrSeq); each is compared with its Loaded
-- value, and those changed by someone else since are not written and come
-- back in Conflicts. Changed null writes every column unchecked, except
-- PrimaryEmail: the trader's contact copy of the e-mail the web database
-- took, written only when Changed names it.
create function UAD_UpdateTraderInfo_v8(
    TraderID varchar(8), Name varchar(50), DefaultShares integer, AccountCode varchar(20),
    BeginningBalance qb_money, BrSeq varchar(4), Firm varchar(4),
    OrderCapacity varchar(1), Notes varchar(255), SecondaryMaxShareQuantity integer,
    SecondaryMaxFloatingBP integer, QBTOptionsLevel integer, MaxContracts integer,
    ShortRequestInputLimit integer, NYSE_VAN varchar(32),
    PrimaryEmail varchar(100) default null,
    Changed varchar(500) default null,
    LoadedName varchar(50) default null, LoadedDefaultShares integer default null,
    LoadedAccountCode varchar(20) default null,
    LoadedBeginningBalance qb_money default null, LoadedFirm varchar(10) default null,
    LoadedOrderCapacity varchar(1) default null, LoadedNotes varchar(255) default null,
    LoadedSecondaryMaxShareQuantity integer default null,
    LoadedSecondaryMaxFloatingBP integer default null, LoadedQBTOptionsLevel integer default null,
    LoadedMaxContracts integer default null, LoadedShortRequestInputLimit integer default null,
    LoadedNYSE_VAN varchar(32) default null, LoadedPrimaryEmail varchar(100) default null,
    out return_value integer, out Conflicts varchar(500))
language plpgsql as $$
#variable_conflict use_variable
declare
    firmId qb_id := nullif(btrim(coalesce(Firm, ''), ' '), '');
    office qb_id := nullif(btrim(coalesce(AccountCode, ''), ' '), '');
    fields text[] := string_to_array(Changed, '|');
    stale text[] := '{}';
    r tblUser;
    newEmail varchar(100) := nullif(btrim(PrimaryEmail, ' '), '');
    storedEmail varchar(100);
begin
    Conflicts := '';
    select u.* into r from tblUser u where u.TraderID = TraderID::qb_id for no key update;
    if not found then
        return_value := 1;
        return;
    end if;
    select c.PrimaryEmail into storedEmail from tblTraderContact c where c.TraderID = r.TraderID;
    if qb_writes_field(fields, null, 'AccountCode') and office is not null and not exists (
            select 1 from tblOffices o
             where o.AccountCode = office
               and (BrSeq is null or btrim(o.BrSeq, ' ') = btrim(BrSeq, ' '))) then
        return_value := 2;
        return;
    end if;
    if qb_writes_field(fields, null, 'Firm') and firmId is not null
       and not exists (select 1 from tblMPID m where m.MPID = firmId) then
        return_value := 3;
        return;
    end if;
    if fields is not null then
        stale := array_remove(array[
            qb_stale_field(fields, 'Name', r.Name is distinct from LoadedName
                                          and r.Name is distinct from Name),
            qb_stale_field(fields, 'DefaultShares',
                           r.DefaultShares is distinct from LoadedDefaultShares
                           and r.DefaultShares is distinct from coalesce(DefaultShares, 0)),
            qb_stale_field(fields, 'AccountCode',
                           r.AccountCode is distinct from LoadedAccountCode::qb_id
                           and r.AccountCode is distinct from coalesce(office, r.AccountCode)),
            qb_stale_field(fields, 'BeginningBalance',
                           r.BeginningBalance is distinct from LoadedBeginningBalance
                           and r.BeginningBalance
                               is distinct from coalesce(BeginningBalance, 0)),
            qb_stale_field(fields, 'Firm', r.Firm is distinct from LoadedFirm::qb_id
                                          and r.Firm is distinct from firmId),
            qb_stale_field(fields, 'OrderCapacity',
                           r.OrderCapacity is distinct from LoadedOrderCapacity
                           and r.OrderCapacity is distinct from nullif(OrderCapacity, '')),
            qb_stale_field(fields, 'Notes', r.Notes is distinct from LoadedNotes
                                           and r.Notes is distinct from Notes),
            qb_stale_field(fields, 'SecondaryMaxShareQuantity',
                           r.SecondaryMaxShareQuantity
                               is distinct from LoadedSecondaryMaxShareQuantity
                           and r.SecondaryMaxShareQuantity
                               is distinct from coalesce(SecondaryMaxShareQuantity, 0)),
            qb_stale_field(fields, 'SecondaryMaxFloatingBP',
                           r.SecondaryMaxFloatingBP is distinct from LoadedSecondaryMaxFloatingBP
                           and r.SecondaryMaxFloatingBP
                               is distinct from coalesce(SecondaryMaxFloatingBP, 0)),
            qb_stale_field(fields, 'QBTOptionsLevel',
                           r.QBTOptionsLevel is distinct from LoadedQBTOptionsLevel
                           and r.QBTOptionsLevel is distinct from QBTOptionsLevel),
            qb_stale_field(fields, 'MaxContracts',
                           r.MaxContracts is distinct from LoadedMaxContracts
                           and r.MaxContracts is distinct from coalesce(MaxContracts, 0)),
            qb_stale_field(fields, 'ShortRequestInputLimit',
                           r.ShortRequestRateLimit is distinct from LoadedShortRequestInputLimit
                           and r.ShortRequestRateLimit
                               is distinct from coalesce(ShortRequestInputLimit, 500)),
            qb_stale_field(fields, 'NYSE_VAN', r.NYSE_VAN is distinct from LoadedNYSE_VAN
                                              and r.NYSE_VAN is distinct from NYSE_VAN),
            qb_stale_field(fields, 'PrimaryEmail', storedEmail is distinct from LoadedPrimaryEmail
                                                  and storedEmail is distinct from newEmail)],
            null);
    end if;
    if 'PrimaryEmail' = any(fields) and not 'PrimaryEmail' = any(stale) then
        insert into tblTraderContact as c (TraderID, PrimaryEmail)
        values (r.TraderID, newEmail)
        on conflict on constraint tbltradercontact_pkey
        do update set PrimaryEmail = excluded.PrimaryEmail;
    end if;
    update tblUser u
       set Name = case when qb_writes_field(fields, stale, 'Name')
                       then UAD_UpdateTraderInfo_v8.Name else u.Name end,
           DefaultShares = case when qb_writes_field(fields, stale, 'DefaultShares')
                                then coalesce(UAD_UpdateTraderInfo_v8.DefaultShares, 0)
                                else u.DefaultShares end,
           AccountCode = case when qb_writes_field(fields, stale, 'AccountCode')
                              then coalesce(office, u.AccountCode) else u.AccountCode end,
           BeginningBalance = case when qb_writes_field(fields, stale, 'BeginningBalance')
                                   then coalesce(UAD_UpdateTraderInfo_v8.BeginningBalance, 0)
                                   else u.BeginningBalance end,
           Firm = case when qb_writes_field(fields, stale, 'Firm') then firmId else u.Firm end,
           OrderCapacity = case when qb_writes_field(fields, stale, 'OrderCapacity')
                                then nullif(UAD_UpdateTraderInfo_v8.OrderCapacity, '')
                                else u.OrderCapacity end,
           Notes = case when qb_writes_field(fields, stale, 'Notes')
                        then UAD_UpdateTraderInfo_v8.Notes else u.Notes end,
           SecondaryMaxShareQuantity =
               case when qb_writes_field(fields, stale, 'SecondaryMaxShareQuantity')
                    then coalesce(UAD_UpdateTraderInfo_v8.SecondaryMaxShareQuantity, 0)
                    else u.SecondaryMaxShareQuantity end,
           SecondaryMaxFloatingBP =
               case when qb_writes_field(fields, stale, 'SecondaryMaxFloatingBP')
                    then coalesce(UAD_UpdateTraderInfo_v8.SecondaryMaxFloatingBP, 0)
                    else u.SecondaryMaxFloatingBP end,
           QBTOptionsLevel = case when qb_writes_field(fields, stale, 'QBTOptionsLevel')
                                  then UAD_UpdateTraderInfo_v8.QBTOptionsLevel
                                  else u.QBTOptionsLevel end,
           MaxContracts = case when qb_writes_field(fields, stale, 'MaxContracts')
                               then coalesce(UAD_UpdateTraderInfo_v8.MaxContracts, 0)
                               else u.MaxContracts end,
           ShortRequestRateLimit = case when qb_writes_field(fields, stale, 'ShortRequestInputLimit')
                                        then coalesce(ShortRequestInputLimit, 500)
                                        else u.ShortRequestRateLimit end,
           NYSE_VAN = case when qb_writes_field(fields, stale, 'NYSE_VAN')
                           then UAD_UpdateTraderInfo_v8.NYSE_VAN else u.NYSE_VAN end
     where u.TraderID = UAD_UpdateTraderInfo_v8.TraderID::qb_id;
    Conflicts := array_to_string(stale, '|');
    return_value := 0;
end $$;

-- The highest buying power the firm allows, or null when it sets none. An
-- empty firm stands for the trader's own.
create function qb_FirmMaxBP(Firm text, TraderID text)
returns integer
language sql stable as $$
    select t.MaxBP
      from tblTraderThreshold t
     where t.MPID = coalesce(nullif(btrim(coalesce($1, ''), ' '), '')::qb_id,
                             (select u.Firm from tblUser u where u.TraderID = $2::qb_id))
$$;

-- Checks one amount against the firm's maximum buying power. BPType "R" is
-- the account's buying power, "S" the static buying power of its formula;
-- both are bounded by the firm's MaxBP. BPStatus "ACCEPT" or "REJECT".
create function UA_CheckMaxBPThreshold(Firm varchar(4), Traderid varchar(6), BPType varchar(1),
                                       BPAmount qb_money,
                                       out return_value integer, out BPStatus varchar(10))
language plpgsql as $$
#variable_conflict use_variable
declare
    maxBP integer := qb_FirmMaxBP(Firm, Traderid);
begin
    return_value := 0;
    if upper(coalesce(BPType, '')) not in ('R', 'S') or BPAmount is null then
        BPStatus := 'REJECT';
    elsif maxBP is null or BPAmount <= maxBP then
        BPStatus := 'ACCEPT';
    else
        BPStatus := 'REJECT';
    end if;
end $$;

-- Checks many traders' new buying powers against their firms' maximums at
-- once. TraderData: "ID:amount:" per trader, amounts may hold ",". Result 1
-- when every pair is within its firm's limit, else 0 with the reason.
create function UA_CheckMaxBPThresholdForMultipleTraders(TraderData varchar,
                                                         out return_value integer,
                                                         out Result smallint,
                                                         out Reason varchar(100))
language plpgsql as $$
#variable_conflict use_variable
declare
    parts  text[] := string_to_array(coalesce(TraderData, ''), ':');
    n      integer;
    i      integer := 1;
    id     text;
    amount numeric;
    firmId qb_id;
    maxBP  integer;
begin
    return_value := 0;
    Result := 1;
    Reason := null;
    -- "a:1:b:2:" splits into a, 1, b, 2 and one empty piece at the end.
    n := coalesce(array_length(parts, 1), 0);
    if n > 0 and parts[n] = '' then
        n := n - 1;
    end if;
    if n % 2 <> 0 then
        Result := 0;
        Reason := 'The trader data is not a list of id and amount pairs';
        return;
    end if;
    while i < n loop
        id := btrim(parts[i], ' ');
        begin
            amount := replace(btrim(parts[i + 1], ' '), ',', '')::numeric;
        exception when others then
            Result := 0;
            Reason := left('Invalid buying power for ' || id || ': ' || parts[i + 1], 100);
            return;
        end;
        select u.Firm into firmId from tblUser u where u.TraderID = id::qb_id;
        if not found then
            Result := 0;
            Reason := left('Unknown trader ' || id, 100);
            return;
        end if;
        select t.MaxBP into maxBP from tblTraderThreshold t where t.MPID = firmId;
        if maxBP is not null and amount > maxBP then
            Result := 0;
            Reason := left('Buying power ' || parts[i + 1] || ' of ' || id
                           || ' exceeds the max buying power of firm ' || rtrim(firmId), 100);
            return;
        end if;
        i := i + 2;
    end loop;
end $$;

-- Sets the buying power of many traders: the ids and the amounts as two
-- lists separated by ",", in the same order. All or nothing: a list of
-- another length, an amount that is no number or an unknown trader fails
-- the whole call.
create function usp_UPDUserBP(TraderID varchar(3000), BegBalance varchar(3000))
returns void
language plpgsql as $$
#variable_conflict use_variable
declare
    ids     text[] := string_to_array(coalesce(TraderID, ''), ',');
    amounts text[] := string_to_array(coalesce(BegBalance, ''), ',');
    i       integer;
    amount  numeric;
begin
    if coalesce(array_length(ids, 1), 0) <> coalesce(array_length(amounts, 1), 0) then
        raise exception 'usp_UPDUserBP: % trader ids but % amounts',
            coalesce(array_length(ids, 1), 0), coalesce(array_length(amounts, 1), 0);
    end if;
    for i in 1 .. coalesce(array_length(ids, 1), 0) loop
        begin
            amount := btrim(amounts[i], ' ')::numeric;
        exception when others then
            raise exception 'usp_UPDUserBP: invalid buying power "%" for trader %', amounts[i], ids[i];
        end;
        update tblUser u set BeginningBalance = amount where u.TraderID = btrim(ids[i], ' ')::qb_id;
        if not found then
            raise exception 'usp_UPDUserBP: unknown trader %', ids[i];
        end if;
    end loop;
end $$;

-- The buying-power formula of the trader's equity account; no row when none
-- was set.
create function UAD_GetTraderAccountInfo(TraderID varchar(8), out return_value integer,
                                         out rs1 refcursor)
language plpgsql as $$
#variable_conflict use_variable
begin
    open rs1 for
        select a.Delta as "Delta", a.Formula as "Formula", a.SubAccount as "SubAccount"
          from tblAllTraders a
         where a.TraderID = TraderID::qb_id;
    return_value := 0;
end $$;

-- Writes the trader's buying-power formula and notes (blanks as "|").
-- Changed names the parameters to write ("Delta|notes"); each is compared
-- with its Loaded value (the notes with the account record's, where the
-- console loads them), and those changed by someone else since are not
-- written and come back in Conflicts. Changed null writes all four unchecked.
create function usp_UpdTblAllTraders(TraderID varchar(8), formula numeric(10, 2), Delta integer,
                                     subacct varchar(1), notes varchar(500),
                                     Changed varchar(100) default null,
                                     LoadedFormula numeric(10, 2) default null,
                                     LoadedDelta integer default null,
                                     LoadedSubacct varchar(1) default null,
                                     LoadedNotes varchar(255) default null,
                                     out return_value integer, out Conflicts varchar(100))
language plpgsql as $$
#variable_conflict use_variable
declare
    fields text[] := string_to_array(Changed, '|');
    stale text[] := '{}';
    stored tblAllTraders;
    storedNotes varchar(500);
    flag varchar(1) := case when upper(subacct) = 'Y' then 'Y' else 'N' end;
begin
    Conflicts := '';
    if not qb_lock_trader(TraderID) then
        raise exception 'usp_UpdTblAllTraders: unknown trader %', TraderID;
    end if;
    if fields is not null then
        select a.* into stored from tblAllTraders a where a.TraderID = TraderID::qb_id;
        select u.Notes into storedNotes from tblUser u where u.TraderID = TraderID::qb_id;
        stale := array_remove(array[
            qb_stale_field(fields, 'formula', stored.Formula is distinct from LoadedFormula
                                             and stored.Formula is distinct from coalesce(formula, 0)),
            qb_stale_field(fields, 'Delta', stored.Delta is distinct from LoadedDelta
                                           and stored.Delta is distinct from coalesce(Delta, 0)),
            qb_stale_field(fields, 'subacct', stored.SubAccount is distinct from LoadedSubacct
                                             and stored.SubAccount is distinct from flag),
            qb_stale_field(fields, 'notes', storedNotes is distinct from LoadedNotes
                                           and storedNotes is distinct from notes)],
            null);
    end if;
    insert into tblAllTraders as a (TraderID, Formula, Delta, SubAccount, Notes)
    values (TraderID,
            case when qb_writes_field(fields, stale, 'formula') then coalesce(formula, 0) else 0 end,
            case when qb_writes_field(fields, stale, 'Delta') then coalesce(Delta, 0) else 0 end,
            case when qb_writes_field(fields, stale, 'subacct') then flag else 'N' end,
            case when qb_writes_field(fields, stale, 'notes') then notes end)
    on conflict on constraint tblalltraders_pkey do update
        set Formula = case when qb_writes_field(fields, stale, 'formula')
                           then excluded.Formula else a.Formula end,
            Delta = case when qb_writes_field(fields, stale, 'Delta')
                         then excluded.Delta else a.Delta end,
            SubAccount = case when qb_writes_field(fields, stale, 'subacct')
                              then excluded.SubAccount else a.SubAccount end,
            Notes = case when qb_writes_field(fields, stale, 'notes')
                         then excluded.Notes else a.Notes end;
    Conflicts := array_to_string(stale, '|');
    return_value := 0;
end $$;

-- One per-trader key: its value, or no row.
create function usp_ConfigSelect(TraderID varchar(8), UserKey varchar(50))
returns table ("UserValue" varchar)
language sql stable as $$
    select c.UserValue from Configuration c where c.UserID = $1::qb_id and c.UserKey = $2::qb_id
$$;

-- Sets one per-trader key, inserting it when the trader has none yet.
-- 0 done; 1 CheckLoaded and the stored value is no longer LoadedUserValue
-- (null: no row): nothing written.
create function usp_ConfigUpdate(TraderID varchar(8), UserKey varchar(50), UserValue varchar(3000),
                                 CheckLoaded boolean default false,
                                 LoadedUserValue varchar(3000) default null,
                                 out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    stored varchar(3000);
begin
    if not exists (select 1 from tblUser u where u.TraderID = TraderID::qb_id) then
        raise exception 'usp_ConfigUpdate: unknown trader %', TraderID;
    end if;
    if btrim(coalesce(UserKey, ''), ' ') = '' then
        raise exception 'usp_ConfigUpdate: a key is needed';
    end if;
    if coalesce(CheckLoaded, false) then
        perform qb_lock_trader(TraderID);
        stored := (select c.UserValue from Configuration c
                    where c.UserID = TraderID::qb_id and c.UserKey = UserKey::qb_id);
        if stored is distinct from LoadedUserValue and stored is distinct from UserValue then
            return_value := 1;
            return;
        end if;
    end if;
    insert into Configuration as c (UserID, UserKey, UserValue)
    values (TraderID, UserKey, UserValue)
    on conflict on constraint configuration_pkey do update set UserValue = excluded.UserValue;
    return_value := 0;
end $$;
