-- What the console's role (qb_console) may do here: read the tables, write
-- only what the console writes, and run the procedures of its screens.
select qb_grant_console();

-- The writes the console makes here.
grant insert on tblExecutions, tblZarnixConsent to qb_console;
grant update on tblUser to qb_console;
