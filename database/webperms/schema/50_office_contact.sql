-- The web site's contact record of each trader; the site's own job copies
-- the e-mail into the trading database's trader contacts.
create table tblOfficeContact (
    TraderID     qb_id not null primary key check (length(TraderID) <= 15),
    PrimaryEmail varchar(100) not null
);

-- Sets the trader's primary e-mail; an empty one clears it (the trader then
-- has no contact record). Return value: 1 done, 0 refused (no id, or not an
-- address of the form name@host).
create function usp_OfficeContactUpdate_V2(TraderID varchar(15), PrimaryEmail varchar(100),
                                           out return_value integer)
language plpgsql as $$
#variable_conflict use_variable
declare
    mail text := btrim(coalesce(PrimaryEmail, ''), ' ');
begin
    if btrim(coalesce(TraderID, ''), ' ') = '' or (mail <> '' and mail !~ '^[^@\s]+@[^@\s]+$') then
        return_value := 0;
        return;
    end if;
    if mail = '' then
        delete from tblOfficeContact c where c.TraderID = TraderID::qb_id;
        return_value := 1;
        return;
    end if;
    insert into tblOfficeContact as c (TraderID, PrimaryEmail)
    values (TraderID, mail)
    on conflict on constraint tblofficecontact_pkey do update set PrimaryEmail = excluded.PrimaryEmail;
    return_value := 1;
end $$;
