-- What the console's role (qb_console) may do here: read and write the
-- tables and run the procedures of its screens.
select qb_grant_console();
