-- Loaded first into every catalogue. See database/README.md.

-- Ids compare as they always did: letter case and trailing blanks ignored.
create collation if not exists qb_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
create domain qb_id as bpchar collate qb_ci;

-- Money amounts (4 decimals).
create domain qb_money as numeric(19, 4);

-- LIKE on ids: the id collation cannot serve LIKE itself.
create function qb_like(value text, pattern text) returns boolean
language sql immutable parallel safe
as $$ select rtrim(value) collate "C" ilike pattern collate "C" $$;
