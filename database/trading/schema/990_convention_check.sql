-- Used only by the data layer's tests: shows every part of the procedure
-- convention in one call (return value, input-output and output parameters,
-- rows affected, two result sets whose second depends on an argument).
create function qb_test_Convention(
    Key qb_id,
    Factor integer,
    inout Counter integer,
    out return_value integer,
    out Total numeric(12, 2),
    out rows_affected integer,
    out rs1 refcursor,
    out rs2 refcursor)
language plpgsql as $$
begin
    update CommonData set UserValue = UserValue where UserKey = Key;
    get diagnostics rows_affected = row_count;
    Counter := Counter + 1;
    Total := Factor * 1.25;
    open rs1 for select UserKey as "UserKey", UserValue as "UserValue"
                 from CommonData where UserKey = Key;
    if Factor > 0 then
        open rs2 for select g as "N", g * Factor as "Product" from generate_series(1, 3) g;
    else
        open rs2 for select 'none'::varchar as "Message";
    end if;
    return_value := case when rows_affected > 0 then 0 else 1 end;
end $$;
