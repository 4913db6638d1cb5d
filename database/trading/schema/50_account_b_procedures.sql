-- Procedures of the account editor's Account section: its load, its save, the
-- firms' buying-power checks, the formula and the per-trader keys.

-- The trader's account record as the Account section shows it; no row for an
-- unknown trader. Equity and requirement come from the back office's balances;
-- the e-mail is the web site's copy of the trader's contact.
create function UAD_GetTraderInfo_v8(TraderID qb_id)
returns table ("Name" varchar, "OptApprLevel" varchar, "Email" varchar, "OfficeName" varchar,
               "Firm" varchar, "QBTOptionsLevel" integer, "BeginningBalance" numeric,
               "AccountType" varchar, "NYSE_VAN" varchar, "equity" numeric,
               "ShortRequestRateLimit" integer, "requirement" numeric, "Notes" varchar,
               "DefaultShares" integer, "MaxContracts" integer,
               "SecondaryMaxShareQuantity" integer, "SecondaryMaxFloatingBP" integer,
               "Ordercapacity" varchar)
language sql stable as $$
    select u.Name, u.OptApprLevel, c.PrimaryEmail, o.Name, rtrim(u.Firm)::varchar,
           u.QBTOptionsLevel, u.BeginningBalance, a.AccountType, u.NYSE_VAN, b.Equity,
           u.ShortRequestRateLimit, b.Requirement, u.Notes, u.DefaultShares, u.MaxContracts,
           u.SecondaryMaxShareQuantity, u.SecondaryMaxFloatingBP, u.OrderCapacity
      from tblUser u
      left join tblOffices o on o.AccountCode = u.AccountCode
      left join tblTraderContact c on c.TraderID = u.TraderID
      left join tblAccountBalances b on b.TraderID = u.TraderID
      left join tblAddress70A a on a.TraderID = u.TraderID
     where u.TraderID = $1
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
-- QB, W and M (empty pieces are allowed: "|W").
create function UA_SetAllowedPlatforms(Trader varchar(15), AllowedPlatform varchar(50),
                                       out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    code text;
begin
    if not exists (select 1 from tblUser u where u.TraderID = Trader::qb_id) then
        return_value := 1;
        return;
    end if;
    foreach code in array string_to_array(coalesce(AllowedPlatform, ''), '|') loop
        if code not in ('', 'QB', 'W', 'M') then
            return_value := 2;
            return;
        end if;
    end loop;
    insert into tblAllowedPlatform as p (TraderID, AllowedPlatform)
    values (Trader, coalesce(AllowedPlatform, ''))
    on conflict (TraderID) do update set AllowedPlatform = excluded.AllowedPlatform;
    return_value := 0;
end $$;

-- Sets the account type of the trader's name-and-address record. Account
-- null keeps the stored account. 0 done, 1 unknown trader, 2 unknown type
-- (an empty type clears it).
create function usp_UpdateAcctTypeinAddress70A_V2(Trader varchar(15), Account varchar(20),
                                                  AccountType varchar(3),
                                                  out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    kind varchar(3) := nullif(btrim(coalesce(AccountType, ''), ' '), '');
begin
    if not exists (select 1 from tblUser u where u.TraderID = Trader::qb_id) then
        return_value := 1;
        return;
    end if;
    if kind is not null and lower(kind) not in ('ira', 'csh', 'mgn', 'day', 'irm') then
        return_value := 2;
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
create function UAD_UpdateTraderInfo_v8(
    TraderID varchar(8), Name varchar(50), DefaultShares integer, AccountCode varchar(20),
    BeginningBalance double precision, BrSeq varchar(4), Firm varchar(4),
    OrderCapacity varchar(1), Notes varchar(255), SecondaryMaxShareQuantity integer,
    SecondaryMaxFloatingBP integer, QBTOptionsLevel integer, MaxContracts integer,
    ShortRequestInputLimit integer, NYSE_VAN varchar(32),
    out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    firmId qb_id := nullif(btrim(coalesce(Firm, ''), ' '), '');
    office qb_id := nullif(btrim(coalesce(AccountCode, ''), ' '), '');
begin
    if not exists (select 1 from tblUser u where u.TraderID = TraderID::qb_id) then
        return_value := 1;
        return;
    end if;
    if office is not null and not exists (
            select 1 from tblOffices o
             where o.AccountCode = office
               and (BrSeq is null or btrim(o.BrSeq, ' ') = btrim(BrSeq, ' '))) then
        return_value := 2;
        return;
    end if;
    if firmId is not null and not exists (select 1 from tblMPID m where m.MPID = firmId) then
        return_value := 3;
        return;
    end if;
    update tblUser u
       set Name = UAD_UpdateTraderInfo_v8.Name,
           DefaultShares = coalesce(UAD_UpdateTraderInfo_v8.DefaultShares, 0),
           AccountCode = coalesce(office, u.AccountCode),
           BeginningBalance = coalesce(UAD_UpdateTraderInfo_v8.BeginningBalance, 0),
           Firm = firmId,
           OrderCapacity = nullif(UAD_UpdateTraderInfo_v8.OrderCapacity, ''),
           Notes = UAD_UpdateTraderInfo_v8.Notes,
           SecondaryMaxShareQuantity = coalesce(UAD_UpdateTraderInfo_v8.SecondaryMaxShareQuantity, 0),
           SecondaryMaxFloatingBP = coalesce(UAD_UpdateTraderInfo_v8.SecondaryMaxFloatingBP, 0),
           QBTOptionsLevel = UAD_UpdateTraderInfo_v8.QBTOptionsLevel,
           MaxContracts = coalesce(UAD_UpdateTraderInfo_v8.MaxContracts, 0),
           ShortRequestRateLimit = coalesce(ShortRequestInputLimit, 500),
           NYSE_VAN = UAD_UpdateTraderInfo_v8.NYSE_VAN
     where u.TraderID = UAD_UpdateTraderInfo_v8.TraderID::qb_id;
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
                                       BPAmount double precision,
                                       out return_value integer, out BPStatus varchar(10))
language plpgsql as $$
#variable_conflict use_variable
declare
    maxBP integer := qb_FirmMaxBP(Firm, Traderid);
begin
    return_value := 0;
    if upper(coalesce(BPType, '')) not in ('R', 'S') or BPAmount is null
       or BPAmount = 'NaN'::double precision then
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
create function usp_UpdTblAllTraders(TraderID varchar(8), formula numeric(10, 2), Delta integer,
                                     subacct varchar(1), notes varchar(500),
                                     out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if not exists (select 1 from tblUser u where u.TraderID = TraderID::qb_id) then
        raise exception 'usp_UpdTblAllTraders: unknown trader %', TraderID;
    end if;
    insert into tblAllTraders as a (TraderID, Formula, Delta, SubAccount, Notes)
    values (TraderID, coalesce(formula, 0), coalesce(Delta, 0),
            case when upper(subacct) = 'Y' then 'Y' else 'N' end, notes)
    on conflict on constraint tblalltraders_pkey do update
        set Formula = excluded.Formula, Delta = excluded.Delta,
            SubAccount = excluded.SubAccount, Notes = excluded.Notes;
    return_value := 0;
end $$;

-- One per-trader key: its value, or no row.
create function usp_ConfigSelect(TraderID varchar(8), UserKey varchar(50))
returns table ("UserValue" varchar)
language sql stable as $$
    select c.UserValue from Configuration c where c.UserID = $1::qb_id and c.UserKey = $2::qb_id
$$;

-- Sets one per-trader key, inserting it when the trader has none yet.
create function usp_ConfigUpdate(TraderID varchar(8), UserKey varchar(50), UserValue varchar(3000),
                                 out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
begin
    if not exists (select 1 from tblUser u where u.TraderID = TraderID::qb_id) then
        raise exception 'usp_ConfigUpdate: unknown trader %', TraderID;
    end if;
    if btrim(coalesce(UserKey, ''), ' ') = '' then
        raise exception 'usp_ConfigUpdate: a key is needed';
    end if;
    insert into Configuration as c (UserID, UserKey, UserValue)
    values (TraderID, UserKey, UserValue)
    on conflict on constraint configuration_pkey do update set UserValue = excluded.UserValue;
    return_value := 0;
end $$;
